/*
 * Builds a context menu for a set of shell items and carries out what the user picks. The
 * constructor turns the items into paths; QueryContextMenu then puts entries into the caller's
 * menu and remembers a verb or an application id for each. InvokeAction finds the chosen entry by
 * its address and runs it on those paths. Paste and delete start a file job and wait for it in
 * Await. The entries belong to this object, so it must outlive the choice.
 */
#include "platform/shellui/ShellContextMenu.h"

#include "platform/core/RegularFile.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/FileJob.h"
#include "platform/shellui/MimeApps.h"
#include "platform/shellui/ShellClipboard.h"
#include "platform/shellui/ShellFileOperation.h"
#include "platform/shellui/ShellPrompts.h"
#include "platform/shellui/ShellTrash.h"

#include <QFileInfo>
#include <QFont>

namespace platform
{

TShellContextMenu::TShellContextMenu(std::shared_ptr<TShellFolder> folder,
                                     const std::uint8_t *const *pidls, int count)
    : FFolder(std::move(folder))
{
    if (!FFolder || !pidls || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        // An item without a parsing name is left out, so there can be fewer paths than items.
        if (std::optional<QString> path = FFolder->GetDisplayNameOf(pidls[i], SHGDN_FORPARSING))
            FPaths.append(*path);
    }
    // The mask goes in as the question and comes back as the answer. When the query fails it
    // becomes 0, which disables Cut, Copy and Move to Trash.
    FAttributes = SFGAO_CANCOPY | SFGAO_CANDELETE;
    if (!FFolder->GetAttributesOf(pidls, count, FAttributes))
        FAttributes = 0;
}

TShellContextMenu::~TShellContextMenu()
{
    ClearEntries();
}

bool TShellContextMenu::SingleFolder() const
{
    return FPaths.size() == 1 && IsFolder(FPaths.front());
}

int TShellContextMenu::QueryContextMenu(QMenu *menu, int position, int firstCommand,
                                        int lastCommand, std::uint32_t flags)
{
    // A repeated query starts afresh, so entries of the previous one do not stay in their menu.
    ClearEntries();
    if (!menu || FPaths.isEmpty() || lastCommand < firstCommand)
        return 0;
    FMenu = menu;
    const QList<QAction *> existing = menu->actions();
    // With a position outside the menu `before` is null, and insertAction then appends at the end.
    QAction *before = position >= 0 && position < existing.size() ? existing.at(position) : nullptr;
    int command = firstCommand;

    // Adds one entry. A separator takes no command number and is left out
    // when no command can follow it.
    auto add = [&](const QString &text, const QString &verb, bool enabled = true) -> QAction * {
        if (command > lastCommand)
            return nullptr;
        auto action = std::make_unique<QAction>(text);
        if (text.isEmpty())
            action->setSeparator(true);
        else
            action->setData(command++);
        action->setEnabled(enabled);
        menu->insertAction(before, action.get());
        // The menu only shows the action; the entry owns it. The pointer returned below stays
        // valid when the vector grows, since only the handle moves.
        FEntries.push_back({std::move(action), verb, QString()});
        return FEntries.back().action.get();
    };

    if (QAction *open = add(tr("Open"), QStringLiteral("open")); open && !(flags & CMF_NODEFAULT)) {
        QFont font = open->font();
        font.setBold(true);
        open->setFont(font);
    }
    if (flags & CMF_DEFAULTONLY)
        return int(FEntries.size());

    // Applications are offered only when all paths share one type. One differing path empties
    // `type`, and it stays empty for the rest of the loop.
    QString type = TMimeApps::TypeOf(FPaths.front());
    for (const QString &path : FPaths) {
        if (TMimeApps::TypeOf(path) != type)
            type.clear();
    }
    const std::vector<TMimeApp> apps =
        type.isEmpty() ? std::vector<TMimeApp>() : TMimeApps::ForType(type);
    if (!apps.empty() && command <= lastCommand) {
        FOpenWith = std::make_unique<QMenu>(tr("Open With"));
        for (const TMimeApp &app : apps) {
            if (command > lastCommand)
                break;
            auto action = std::make_unique<QAction>(app.name);
            // The applications take their numbers before the submenu's own entry: starting at 1
            // with two applications, Open is 1, they are 2 and 3, and Open With is 4.
            action->setData(command++);
            FOpenWith->addAction(action.get());
            FAppEntries.push_back({std::move(action), QString(), app.id});
        }
        if (QAction *submenu = add(tr("Open With"), QString()))
            submenu->setMenu(FOpenWith.get());
    }
    const bool canDelete = FAttributes & SFGAO_CANDELETE;
    add(QString(), QString());
    add(tr("Cut"), QStringLiteral("cut"), canDelete);
    add(tr("Copy"), QStringLiteral("copy"), bool(FAttributes & SFGAO_CANCOPY));
    if (SingleFolder() && TShellClipboard::HasFiles())
        add(tr("Paste"), QStringLiteral("paste"));
    add(QString(), QString());
    add(tr("Move to Trash"), QStringLiteral("delete"), canDelete);
    if (flags & CMF_CANRENAME)
        add(tr("Rename"), QStringLiteral("rename"));
    // Separators count here, the applications inside the submenu do not.
    return int(FEntries.size());
}

bool TShellContextMenu::Owns(const QAction *action) const
{
    if (!action)
        return false;
    for (const auto *list : {&FEntries, &FAppEntries}) {
        for (const TEntry &entry : *list) {
            if (entry.action.get() == action)
                return true;
        }
    }
    return false;
}

QString TShellContextMenu::VerbOf(const QAction *action) const
{
    for (const TEntry &entry : FEntries) {
        if (action && entry.action.get() == action)
            return entry.verb;
    }
    return {};
}

bool TShellContextMenu::InvokeAction(const QAction *chosen)
{
    if (!chosen)
        return false;
    for (const TEntry &entry : FEntries) {
        // Separators and the Open With entry have no verb, so choosing one does nothing and gives
        // false.
        if (entry.action.get() == chosen)
            return !entry.verb.isEmpty() && InvokeVerb(entry.verb);
    }
    for (const TEntry &entry : FAppEntries) {
        if (entry.action.get() != chosen)
            continue;
        QString reason;
        if (TMimeApps::Launch(entry.appId, FPaths, &reason))
            return true;
        IShellPrompts::Current().ShowError(IShellPrompts::OpenFailure(FPaths.front(), reason));
        return false;
    }
    return false;
}

bool TShellContextMenu::InvokeVerb(const QString &verb)
{
    if (FPaths.isEmpty())
        return false;
    if (verb == QLatin1String("open")) {
        // One failure does not stop the remaining paths; the reasons are gathered into a single
        // message, and the result is true only if every path opened.
        QStringList failures;
        for (const QString &path : FPaths) {
            QString reason;
            if (!TShellLauncher::Open(path, &reason))
                failures << IShellPrompts::OpenFailure(path, reason);
        }
        if (!failures.isEmpty())
            IShellPrompts::Current().ShowError(failures.join(QLatin1Char('\n')));
        return failures.isEmpty();
    }
    if (verb == QLatin1String("copy") || verb == QLatin1String("cut")) {
        TShellClipboard::SetFiles(FPaths, verb == QLatin1String("cut"));
        return true;
    }
    if (verb == QLatin1String("paste"))
        return Paste();
    if (verb == QLatin1String("delete"))
        return Delete();
    // Without an OnRename handler the verb counts as not handled.
    if (verb == QLatin1String("rename") && OnRename) {
        OnRename();
        return true;
    }
    return false;
}

bool TShellContextMenu::Paste()
{
    if (!SingleFolder())
        return false;
    bool cut = false;
    const QStringList files = TShellClipboard::Files(&cut);
    if (files.isEmpty())
        return false;
    // The result lives in shared storage because the job may still be running when this call
    // returns. The callback likewise takes its own copy of OnJobEnd, so it never reaches back into
    // this object.
    auto done = std::make_shared<std::optional<bool>>();
    const std::shared_ptr<TFileJob> job =
        TShellFileOperation(cut ? TFileOp::Move : TFileOp::Copy, FPaths.front())
            .Start(files, [done, cut, end = OnJobEnd](const TShellFileOperation::TResult &result) {
                // Cut files live in their new place now: pasting them again
                // would find none.
                if (cut && result.done > 0)
                    TShellClipboard::Clear();
                *done = result.done > 0;
                if (end)
                    end();
            });
    // Await receives a reference to the shared value, not a copy, so it sees what the callback
    // stores during the wait.
    return Await(job, *done);
}

bool TShellContextMenu::Delete()
{
    auto done = std::make_shared<std::optional<bool>>();
    const std::shared_ptr<TFileJob> job = TShellTrash::Start(
        FPaths,
        [done, end = OnJobEnd](bool ok) {
            *done = ok;
            if (end)
                end();
        },
        OnTrashed);
    return Await(job, *done);
}

bool TShellContextMenu::Await(const std::shared_ptr<TFileJob> &job,
                              const std::optional<bool> &done) const
{
    // No job was started, for example because an item is busy.
    if (!job)
        return false;
    // With an OnJobEnd handler the caller learns of the end later, so a short wait is enough.
    // Without one, events are run until the job has ended, and the comma expression then yields
    // true.
    if (OnJobEnd ? job->WaitBriefly() : (job->WaitForEnd(), true))
        return done.value_or(false);
    return true; // still running in the background
}

void TShellContextMenu::RemoveEntries()
{
    // Takes the actions out of the menu but keeps them alive, so Owns, VerbOf and InvokeAction
    // still recognise a choice made from it.
    if (FMenu) {
        for (const TEntry &entry : FEntries)
            FMenu->removeAction(entry.action.get());
    }
    FMenu = nullptr;
}

void TShellContextMenu::ClearEntries()
{
    // The actions leave the caller's menu before they are destroyed, and the submenu goes last
    // because the Open With entry refers to it.
    RemoveEntries();
    FEntries.clear();
    FAppEntries.clear();
    FOpenWith.reset();
}

} // namespace platform
