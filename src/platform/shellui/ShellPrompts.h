#pragma once
// Every question the shell's user-interface objects ask the user goes through
// one replaceable object: the confirmation before the Trash, the second
// question before deleting for good where no Trash exists, the name conflict
// of a copy or move, the menu of a right-button drop, and the report of
// failed file work. The default object shows message boxes and a menu;
// tests install their own and answer in code.
// Threading: user-interface thread only. Ownership: an installed object is
// borrowed and must outlive its installation.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <Qt>

namespace platform
{

// KeepBoth copies or moves the item in under a free name ("a (copy).bmp").
enum class TConflictAnswer { Replace, Skip, Cancel, KeepBoth };

class IShellPrompts
{
    Q_DECLARE_TR_FUNCTIONS(IShellPrompts)

public:
    virtual ~IShellPrompts() = default;

    // Before moving `paths` to the Trash; true goes on.
    virtual bool ConfirmTrash(const QStringList &paths) = 0;
    // Before deleting `paths` for good (their file system has no Trash); true goes on.
    virtual bool ConfirmDeleteForGood(const QStringList &paths) = 0;
    // `target` exists already while `source` is copied, moved or linked there.
    virtual TConflictAnswer AskConflict(const QString &source, const QString &target) = 0;
    // Whether the last AskConflict answer was chosen for every further
    // conflict of the same operation ("Apply to all").
    virtual bool ApplyToAll() const { return false; }
    // A right-button drop: one of `offered` (Copy, Move, Link), or IgnoreAction
    // for Cancel. `preferred` is the entry shown as the default.
    virtual Qt::DropAction ChooseDropAction(Qt::DropActions offered, Qt::DropAction preferred) = 0;
    // File work that failed, one line per item.
    virtual void ShowError(const QString &text) = 0;

    // The installed object (the default one when none is installed).
    static IShellPrompts &Current();
    // Installs `prompts` (nullptr restores the default); returns the one installed before
    // (nullptr for the default).
    static IShellPrompts *Install(IShellPrompts *prompts);

    // The question before the Trash: "Move N items to the Trash?", for one
    // item "Move "name" to the Trash?".
    static QString TrashQuestion(const QStringList &paths);
    // The question before deleting for good, built the same way.
    static QString DeleteQuestion(const QStringList &paths);
    // "1 item", "2 items", ...
    static QString ItemCount(qsizetype count);
    // The report of an item that could not be opened: its name and why.
    static QString OpenFailure(const QString &path, const QString &reason);
};

} // namespace platform
