#pragma once
// The context menu object of a folder and some of its children: the entries
// the shell adds to a pop-up menu and the commands behind them. Entries, in
// this order: "Open" (the default entry, bold), "Open With" (a submenu of the
// applications for the items' MIME type, default first; only when all items
// share one type that has applications), a separator, "Cut", "Copy", "Paste"
// (only for a single folder item while the clipboard holds files: it pastes
// into that folder), a separator, "Move to Trash", and "Rename" (only with
// CMF_CANRENAME). CMF_DEFAULTONLY adds "Open" alone; CMF_NODEFAULT leaves it
// unmarked.
//
// The chosen entry is found by identity: InvokeAction runs the entry a
// QAction belongs to and nothing for any other action, and RemoveEntries
// takes out exactly the actions this object added, wherever they are, so the
// application's own items never collide with the shell's. The verbs "open",
// "cut", "copy", "paste", "delete" and "rename" run by name whatever the menu
// holds. "rename" calls OnRename (the panel opens its editor).
//
// Threading: user-interface thread only. Ownership: the object keeps copies
// of the items' paths, taken at creation, and owns the actions and the submenu
// it adds; they leave every menu when the object goes. The folder is shared.
#include "platform/shell/ShellFolder.h"
#include "platform/shellui/TrashEntries.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{

class TFileJob;

class TShellContextMenu
{
    Q_DECLARE_TR_FUNCTIONS(TShellContextMenu)

public:
    // The menu object of `count` children of `folder` (PIDLs relative to it;
    // copied, not kept).
    TShellContextMenu(std::shared_ptr<TShellFolder> folder, const std::uint8_t *const *pidls,
                      int count);
    ~TShellContextMenu();
    TShellContextMenu(const TShellContextMenu &) = delete;
    TShellContextMenu &operator=(const TShellContextMenu &) = delete;

    // Called by the "rename" verb and the "Rename" entry.
    std::function<void()> OnRename;
    // When set, "paste" and "delete" leave work that takes longer than
    // TFileJob::ShortWorkMs running in the background: the verb returns then
    // (true: the work goes on), and OnJobEnd runs on the user-interface thread
    // once the job has ended (also when it ended before the verb returned).
    // Unset, the verb returns when the work has ended.
    std::function<void()> OnJobEnd;
    // When set, "Move to Trash" and "delete" ask nothing before the Trash (the
    // move can be undone) and hand over the Trash entries the items became
    // (TShellTrash::Start).
    std::function<void(std::vector<TTrashedItem>)> OnTrashed;
    // The verb of one of this menu's own entries ("paste", ...); empty for
    // any other action.
    QString VerbOf(const QAction *action) const;

    // Inserts the entries before the action at `position` of `menu` (at the end
    // when `position` is past the last) and returns how many top-level actions
    // it added. At most lastCommand - firstCommand + 1 entries are added, and
    // each action's data() holds its command number from `firstCommand` on.
    // Entries of an earlier call are removed first.
    int QueryContextMenu(QMenu *menu, int position, int firstCommand, int lastCommand,
                         std::uint32_t flags);
    // True when `action` is one of the entries (or submenu entries) added.
    bool Owns(const QAction *action) const;
    // Runs the entry `chosen` belongs to; false (nothing run) when it is none
    // of ours or its command did nothing.
    bool InvokeAction(const QAction *chosen);
    // Runs a verb by name: "open", "cut", "copy", "paste", "delete", "rename".
    // False for an unknown verb or when the command did nothing.
    bool InvokeVerb(const QString &verb);
    // Takes the added actions out of the menu again, leaving its other items.
    // The actions live on until the next QueryContextMenu or the object's end,
    // so InvokeAction still knows a chosen one afterwards.
    void RemoveEntries();

    // The items' host paths, in the order given.
    const QStringList &Paths() const { return FPaths; }

private:
    struct TEntry {
        std::unique_ptr<QAction> action;
        QString verb;  // empty for a separator or the "Open With" submenu
        QString appId; // for the entries of "Open With"
    };

    void ClearEntries();
    bool Paste();
    bool Delete();
    // The answer of a verb whose work runs as `job` (null: nothing started);
    // `done` is set when the job ends.
    bool Await(const std::shared_ptr<TFileJob> &job, const std::optional<bool> &done) const;
    bool SingleFolder() const;

    std::shared_ptr<TShellFolder> FFolder;
    QStringList FPaths;
    std::uint32_t FAttributes = 0;
    QPointer<QMenu> FMenu;
    std::vector<TEntry> FEntries;    // top-level, in menu order
    std::vector<TEntry> FAppEntries; // inside the "Open With" submenu
    std::unique_ptr<QMenu> FOpenWith;
};

} // namespace platform
