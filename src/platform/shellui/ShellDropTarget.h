#pragma once
// The drop target of a folder: what the panel forwards a drag to when the
// pointer is over a folder cell or over the shown folder. For local files the
// effect is a move on the same file system and a copy across file systems;
// Ctrl asks for a copy, Shift for a move, Ctrl+Shift for a link (a symbolic
// link), and the effect is always one the source allows. A drag is refused
// (IgnoreAction) when it holds no local files, when a folder would go into
// itself or below itself, when a move would leave everything where it is,
// and when the folder is missing or not writable. A right-button drop asks
// IShellPrompts::ChooseDropAction. The file work is TShellFileOperation's,
// run as a background job: Drop waits for its end, StartDrop only for
// TFileJob::ShortWorkMs.
// Threading: user-interface thread only. Ownership: the object keeps copies
// of the folder path and of the dragged file list; the QMimeData is only read
// during the call it is passed to.
#include "platform/shell/ShellFolder.h"

#include <QMimeData>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <memory>

namespace platform
{

class TShellDropTarget
{
public:
    using TWritableCheck = std::function<bool(const QString &folder)>;

    // The drop target of the folder at `folderPath`.
    explicit TShellDropTarget(QString folderPath);
    // The drop target of the child `child` (relative to `folder`); nullptr when
    // the child is not a folder (a link to a folder counts as one).
    static std::unique_ptr<TShellDropTarget> ForChild(TShellFolder &folder,
                                                      const std::uint8_t *child);

    const QString &Path() const { return FPath; }

    // Remembers the dragged files and answers the effect of a drop here.
    Qt::DropAction DragEnter(const QMimeData *data, Qt::KeyboardModifiers keys,
                             Qt::MouseButtons buttons, QPoint point, Qt::DropActions possible);
    // The effect of a drop here with these keys; `data` (when given) replaces
    // the files remembered at DragEnter.
    Qt::DropAction DragOver(const QMimeData *data, Qt::KeyboardModifiers keys,
                            Qt::MouseButtons buttons, QPoint point, Qt::DropActions possible);
    // Forgets the dragged files.
    void DragLeave();
    // Copies, moves or links the files of `data` here. `buttons` are those held
    // during the drag (the panel passes its last DragOver state): with the right
    // button the user chooses the action. Returns the action performed, or
    // IgnoreAction when nothing was done (refused, cancelled, all skipped) and
    // when a move left any item behind, so that no source deletes an item that
    // did not arrive.
    Qt::DropAction Drop(const QMimeData *data, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons,
                        QPoint point, Qt::DropActions possible);

    // Drop, except that work running longer than TFileJob::ShortWorkMs goes on
    // in the background: the call returns then, the source told the copy or
    // link chosen, and IgnoreAction for a move (not known to be complete, so
    // the source must keep its files). `onEnd` gets the action performed (as
    // Drop answers it) once the job has ended, also when it ended before the
    // call returned; it is not called when nothing was started.
    Qt::DropAction StartDrop(const QMimeData *data, Qt::KeyboardModifiers keys,
                             Qt::MouseButtons buttons, QPoint point, Qt::DropActions possible,
                             std::function<void(Qt::DropAction)> onEnd);

    // The effect of dropping `files` here with `keys`, no file work.
    Qt::DropAction EffectFor(const QStringList &files, Qt::KeyboardModifiers keys,
                             Qt::DropActions possible) const;

    // Installs the test of whether a folder may be written (an empty one restores
    // the default, access(W_OK)); returns the one installed before.
    static TWritableCheck SetWritableCheck(TWritableCheck check);

private:
    // The files of a drop and the action to perform (IgnoreAction: none),
    // asking the user after a right-button drag.
    Qt::DropAction Choose(const QMimeData *data, Qt::KeyboardModifiers keys,
                          Qt::MouseButtons buttons, Qt::DropActions possible, QStringList &files);
    // The actions allowed for `files` here at all (a subset of `possible`).
    Qt::DropActions Allowed(const QStringList &files, Qt::DropActions possible) const;

    QString FPath;
    QStringList FFiles;
};

} // namespace platform
