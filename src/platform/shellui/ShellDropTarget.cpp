/*
 * Decides which drop action a folder accepts for a list of local files, then runs that action.
 * Enter, over and drop calls all go through EffectFor, which first narrows the source's actions
 * with Allowed and then applies the modifier keys. FFiles carries the file list between calls:
 * enter fills it, and Choose falls back on it when a drop brings no data. Drop and StartDrop share
 * Choose and Outcome and differ in how long they wait for the file work.
 */
#include "platform/shellui/ShellDropTarget.h"

#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/FileJob.h"
#include "platform/shellui/ShellClipboard.h"
#include "platform/shellui/ShellFileOperation.h"
#include "platform/shellui/ShellPrompts.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// One check shared by all drop targets, built on first use. The reference lets SetWritableCheck
// swap it in place.
TShellDropTarget::TWritableCheck &WritableCheck()
{
    static TShellDropTarget::TWritableCheck check;
    return check;
}

bool IsWritable(const QString &folder)
{
    if (WritableCheck())
        return WritableCheck()(folder);
    // Creating an entry in a directory needs search permission as well as write permission, hence
    // X_OK.
    return ::access(platform::FileNameBytes(folder).constData(), W_OK | X_OK) == 0;
}

// The device of a path (links not followed when `follow` is false); -1 when missing.
long long DeviceOf(const QString &path, bool follow)
{
    struct stat st {
    };
    const QByteArray p = platform::FileNameBytes(path);
    const int rc = follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st);
    return rc == 0 ? static_cast<long long>(st.st_dev) : -1;
}

// Masks out whatever else a source may offer, since OpOf can map only these three.
constexpr Qt::DropActions FileActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

} // namespace

TShellDropTarget::TShellDropTarget(QString folderPath) : FPath(std::move(folderPath)) {}

std::unique_ptr<TShellDropTarget> TShellDropTarget::ForChild(TShellFolder &folder,
                                                             const std::uint8_t *child)
{
    const std::optional<QString> path = folder.GetDisplayNameOf(child, SHGDN_FORPARSING);
    if (!path || !IsFolder(*path))
        return nullptr;
    return std::make_unique<TShellDropTarget>(*path);
}

TShellDropTarget::TWritableCheck TShellDropTarget::SetWritableCheck(TWritableCheck check)
{
    // A moved-from std::function has an unspecified state, so the new check must be assigned
    // before IsWritable runs again.
    TWritableCheck old = std::move(WritableCheck());
    WritableCheck() = std::move(check);
    return old;
}

Qt::DropActions TShellDropTarget::Allowed(const QStringList &files, Qt::DropActions possible) const
{
    const QString target = CanonicalPath(FPath);
    if (files.isEmpty() || target.isEmpty() || !IsFolder(target) || !IsWritable(target))
        return {};
    bool someElsewhere = false;
    bool someExist = false;
    for (const QString &file : files) {
        // Only the parent is resolved, not the item itself. A dragged link to a folder therefore
        // reaches lstat as a link, and the test for a folder going into itself does not apply to
        // it.
        const QString item = TShellFileOperation::CanonicalItemPath(file);
        struct stat st {
        };
        if (item.isEmpty() || ::lstat(FileNameBytes(item).constData(), &st) != 0)
            continue;
        someExist = true;
        // One such folder refuses the whole drag. With /a dragged onto /a/b, the target starts
        // with "/a/" and is refused; a target /ab is not below /a.
        if (S_ISDIR(st.st_mode) && TShellFileOperation::IsSameOrBelow(target, item))
            return {};
        // A single item from another folder keeps the move available. For target /t, the files
        // /t/x and /u/y may be moved, and the operation skips x; with /t/x alone, only copy and
        // link remain.
        if (QFileInfo(item).absolutePath() != target)
            someElsewhere = true;
    }
    if (!someExist)
        return {};
    Qt::DropActions allowed = possible & FileActions;
    if (!someElsewhere)
        allowed &= ~Qt::DropActions(Qt::MoveAction);
    return allowed;
}

Qt::DropAction TShellDropTarget::EffectFor(const QStringList &files, Qt::KeyboardModifiers keys,
                                           Qt::DropActions possible) const
{
    const Qt::DropActions allowed = Allowed(files, possible);
    if (!allowed)
        return Qt::IgnoreAction;
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    Qt::DropAction wanted = Qt::IgnoreAction;
    if (ctrl && shift)
        wanted = Qt::LinkAction;
    else if (ctrl)
        wanted = Qt::CopyAction;
    else if (shift)
        wanted = Qt::MoveAction;
    // An action asked for by keys is never replaced by another one: Shift on a copy-only source
    // gives IgnoreAction, not a copy.
    if (wanted != Qt::IgnoreAction)
        return allowed.testFlag(wanted) ? wanted : Qt::IgnoreAction;
    // Items dropped back into their own folder without keys stay where they are.
    if (possible.testFlag(Qt::MoveAction) && !allowed.testFlag(Qt::MoveAction))
        return Qt::IgnoreAction;
    // No keys: move within one file system, copy across file systems.
    const bool sameDevice = DeviceOf(files.front(), false) == DeviceOf(FPath, true);
    // Only the first file's device is compared, so a mixed drag gets one action for all its files.
    // front() needs a non-empty list, which Allowed has ensured. On one device a source offering
    // only copy and link gets a copy, the second choice.
    const Qt::DropAction order[] = {sameDevice ? Qt::MoveAction : Qt::CopyAction,
                                    sameDevice ? Qt::CopyAction : Qt::MoveAction, Qt::LinkAction};
    for (Qt::DropAction action : order) {
        if (allowed.testFlag(action))
            return action;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction TShellDropTarget::DragEnter(const QMimeData *data, Qt::KeyboardModifiers keys,
                                           Qt::MouseButtons, QPoint, Qt::DropActions possible)
{
    FFiles = TShellClipboard::LocalFiles(data);
    return EffectFor(FFiles, keys, possible);
}

Qt::DropAction TShellDropTarget::DragOver(const QMimeData *data, Qt::KeyboardModifiers keys,
                                          Qt::MouseButtons, QPoint, Qt::DropActions possible)
{
    if (data)
        FFiles = TShellClipboard::LocalFiles(data);
    return EffectFor(FFiles, keys, possible);
}

void TShellDropTarget::DragLeave()
{
    FFiles.clear();
}

Qt::DropAction TShellDropTarget::Choose(const QMimeData *data, Qt::KeyboardModifiers keys,
                                        Qt::MouseButtons buttons, Qt::DropActions possible,
                                        QStringList &files)
{
    files = data ? TShellClipboard::LocalFiles(data) : FFiles;
    // Cleared before any return, so even a refused drop leaves no files behind for the next one.
    FFiles.clear();
    Qt::DropAction action = EffectFor(files, keys, possible);
    if (buttons.testFlag(Qt::RightButton)) {
        // Allowed is asked again because EffectFor may answer IgnoreAction while actions remain. A
        // file dropped on its own folder is one case: the user can still choose a copy or a link.
        const Qt::DropActions allowed = Allowed(files, possible);
        if (!allowed)
            return Qt::IgnoreAction;
        action = IShellPrompts::Current().ChooseDropAction(allowed, action);
        // An answer outside the offered set, IgnoreAction included, ends the drop.
        if (!allowed.testFlag(action))
            return Qt::IgnoreAction;
    }
    switch (action) {
    case Qt::CopyAction:
    case Qt::MoveAction:
    case Qt::LinkAction:
        return action;
    default:
        return Qt::IgnoreAction;
    }
}

namespace
{

TFileOp OpOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::MoveAction:
        return TFileOp::Move;
    case Qt::LinkAction:
        return TFileOp::Link;
    // Choose lets only copy, move and link through, so this branch stands for a copy.
    default:
        return TFileOp::Copy;
    }
}

// What the source is told once the work of `action` has ended with `result`.
Qt::DropAction Outcome(Qt::DropAction action, const TShellFileOperation::TResult &result)
{
    if (result.done == 0)
        return Qt::IgnoreAction;
    // A source may delete its files after a reported move, so a move that
    // left anything behind (skipped, failed, cancelled) is not reported as one.
    const bool complete = result.skipped == 0 && result.failed == 0 && !result.cancelled;
    // With two items done and one skipped, a move is answered as IgnoreAction but a copy still as
    // CopyAction.
    return action == Qt::MoveAction && !complete ? Qt::IgnoreAction : action;
}

} // namespace

Qt::DropAction TShellDropTarget::Drop(const QMimeData *data, Qt::KeyboardModifiers keys,
                                      Qt::MouseButtons buttons, QPoint, Qt::DropActions possible)
{
    QStringList files;
    const Qt::DropAction action = Choose(data, keys, buttons, possible, files);
    if (action == Qt::IgnoreAction)
        return Qt::IgnoreAction;
    return Outcome(action, TShellFileOperation(OpOf(action), FPath).Run(files));
}

Qt::DropAction TShellDropTarget::StartDrop(const QMimeData *data, Qt::KeyboardModifiers keys,
                                           Qt::MouseButtons buttons, QPoint,
                                           Qt::DropActions possible,
                                           std::function<void(Qt::DropAction)> onEnd)
{
    QStringList files;
    const Qt::DropAction action = Choose(data, keys, buttons, possible, files);
    if (action == Qt::IgnoreAction)
        return Qt::IgnoreAction;
    // Shared with the callback, which may run after this call has returned; a reference to a local
    // variable would dangle by then.
    auto outcome = std::make_shared<Qt::DropAction>(Qt::IgnoreAction);
    const std::shared_ptr<TFileJob> job =
        TShellFileOperation(OpOf(action), FPath)
            .Start(files, [outcome, action,
                           onEnd = std::move(onEnd)](const TShellFileOperation::TResult &result) {
                *outcome = Outcome(action, result);
                if (onEnd)
                    onEnd(*outcome);
            });
    if (!job)
        return Qt::IgnoreAction;
    if (job->WaitBriefly())
        return *outcome;
    // Still running: a copy or link is under way; a move is not reported as
    // one, since it is not known to be complete (the source keeps its files).
    return action == Qt::MoveAction ? Qt::IgnoreAction : action;
}

} // namespace platform
