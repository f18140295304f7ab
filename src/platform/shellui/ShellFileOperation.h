#pragma once
// Copying, moving or linking items into a folder, the file work behind a
// paste and a drop. Files are copied by GIO under a partial name in the target
// folder (".NAME.partial") and renamed into place once whole, so a cancelled or
// failed copy leaves nothing under the final name; a move within one file
// system is a rename, a move across file systems is such a copy followed by
// the removal of the source. Folders are walked here, so a folder that meets
// an existing folder of the same name is merged item by item; a folder that
// cannot be read is a reported failure (never an empty folder), and a move
// then keeps its source. An item never replaces itself reached by another
// path (same device and inode). Nothing existing is ever replaced without
// IShellPrompts::AskConflict answering Replace (Keep Both puts the item in
// beside it under a free name, Skip leaves it, Cancel stops the whole
// operation; an answer applied to all answers every later conflict of the
// run); copying or linking an item into its own folder makes a free name
// ("a (copy).bmp", "a (copy 2).bmp") instead. A folder is never copied, moved
// or linked into itself or below itself. Failures are collected and reported
// once through IShellPrompts::ShowError when the operation has ended.
// The work runs as a TFileJob on a worker thread: its questions come to the
// user-interface thread, work that runs longer than TFileJob::ShortWorkMs
// shows a progress dialog with Cancel, and the sources and their places in
// the target folder are busy while it runs (another operation on them is
// refused).
// Threading: Run and Start on the user-interface thread; the walk (the
// private members) runs on the job's worker, on a copy of the operation of its
// own. All paths are copies.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace platform
{

class TFileJob;
class TFileProgress;
enum class TConflictAnswer;

enum class TFileOp { Copy, Move, Link };

class TShellFileOperation
{
public:
    struct TResult {
        int done = 0;    // top-level items copied, moved or linked
        int skipped = 0; // left alone (wholly or in part): Skip answered, or a move into
                         // the item's own folder
        int failed = 0;
        bool cancelled = false;
    };

    // An operation into the existing folder `targetFolder` (a host path).
    TShellFileOperation(TFileOp op, QString targetFolder);

    // Runs the operation for `sources` (absolute host paths), in order, and
    // returns when it has ended; the user-interface thread runs its events
    // meanwhile once the work takes longer than TFileJob::ShortWorkMs. An
    // operation refused because its items are busy fails every source.
    TResult Run(const QStringList &sources);
    // Starts the operation for `sources` as a background job and returns it;
    // `onEnd` gets the result on the user-interface thread once the job has
    // ended and its failures were reported. Null (nothing done, `onEnd` not
    // called) when an item is busy, which is reported.
    using TEnd = std::function<void(const TResult &)>;
    std::shared_ptr<TFileJob> Start(const QStringList &sources, TEnd onEnd) const;

    // The first name of "base (word).ext", "base (word 2).ext", ... that does not
    // exist in `folder`; a folder's name keeps its dots ("x.d (copy)").
    static QString FreeName(const QString &folder, const QString &name, bool isFolder,
                            const QString &word);
    // True when `path` is `folder` or lies below it (both canonical, no trailing "/").
    static bool IsSameOrBelow(const QString &path, const QString &folder);
    // The canonical path of `path`'s folder joined with its own name: the item
    // itself is not resolved when it is a symbolic link.
    static QString CanonicalItemPath(const QString &path);

private:
    // The whole operation, on the job's worker.
    TResult Work(TFileJob &job, const QStringList &sources);
    // The answer to a conflict at `dest`: true to go on (`replace` set when
    // Replace was chosen, `dest` a free name beside it for Keep Both); false
    // to leave the item (Skip, or Cancel which also sets FCancelled). An
    // answer given for all is used for every later conflict of the run.
    bool Resolve(const QByteArray &src, QByteArray &dest, bool &replace);
    bool CopyItem(const QByteArray &src, const QByteArray &dest, bool replace);
    // A copy of the file or folder `src` made at the free name `partial`.
    bool CopyFileTo(const QByteArray &src, const QByteArray &partial);
    bool CopyFolderTo(const QByteArray &src, const QByteArray &partial);
    // Renames the whole copy at `partial` to `dest` (over what is there only
    // with `replace`); on failure the copy is removed and the failure reported.
    bool PutInPlace(const QByteArray &src, const QByteArray &partial, const QByteArray &dest,
                    bool replace);
    // An item a move across file systems copied: a file with its state when
    // it was copied, or a folder (listed after everything in it).
    struct TMovedItem {
        QByteArray Path;
        bool Folder = false;
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        time_t MTimeSec = 0;
        long MTimeNsec = 0;
    };
    // Removes the sources of a move's copy: the files still as they were
    // copied, then each folder left empty. False when a file stays.
    bool RemoveMoved(const QList<TMovedItem> &moved);
    // Cancel was answered or pressed.
    bool Stopped() const;
    bool MoveItem(const QByteArray &src, const QByteArray &dest, bool replace);
    bool MoveChildren(const QByteArray &src, const QByteArray &dest);
    using TItemWork = bool (TShellFileOperation::*)(const QByteArray &, const QByteArray &, bool);
    // Runs `work` for every child of `src` and its place below `dest`, asking
    // about each conflict first. False when a child was skipped or failed, and
    // on Cancel.
    bool EachChild(const QByteArray &src, const QByteArray &dest, TItemWork work);
    bool LinkItem(const QByteArray &src, const QByteArray &dest, bool replace);
    // Removes what stands at `dest` before a confirmed Replace by an item of
    // another kind; a folder is never removed.
    bool ClearForReplace(const QByteArray &src, const QByteArray &dest);
    void Fail(const QByteArray &src, const QString &why);

    TFileOp FOp;
    QString FTarget;
    TFileJob *FJob = nullptr;
    TFileProgress *FProgress = nullptr;
    bool FCancelled = false;
    // While a move copies across file systems: what it has copied.
    QList<TMovedItem> *FMoved = nullptr;
    std::optional<TConflictAnswer> FAnswerForAll;
    QStringList FErrors;
};

} // namespace platform
