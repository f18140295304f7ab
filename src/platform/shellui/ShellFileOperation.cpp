#include "platform/shellui/ShellFileOperation.h"

#include "platform/core/FileNameBytes.h"
#include "platform/core/FileRename.h"
#include "platform/core/RegularFile.h"
#include "platform/shellui/FileJob.h"
#include "platform/shellui/FileProgress.h"
#include "platform/shellui/GioPtr.h"
#include "platform/shellui/ShellPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

enum class TKind { Missing, Folder, Other };

TKind KindOf(const QByteArray &path)
{
    struct stat st {
    };
    if (::lstat(path.constData(), &st) != 0)
        return TKind::Missing;
    return S_ISDIR(st.st_mode) ? TKind::Folder : TKind::Other;
}

QByteArray Join(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString NameOf(const QByteArray &path)
{
    return platform::FileNameText(path.mid(path.lastIndexOf('/') + 1));
}

// The names in a folder, hidden ones included, without "." and "..". False
// with the reason when the folder cannot be read to its end.
bool Children(const QByteArray &folder, QList<QByteArray> &names, QString &why)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder.toStdString(), ec), end; !ec && it != end;
         it.increment(ec))
        names.append(QByteArray::fromStdString(it->path().filename().string()));
    if (ec)
        why = QString::fromLocal8Bit(ec.message());
    return !ec;
}

// A free short name beside `dest` for the work in progress: ".partial-" and
// a few random letters. A copy is written there and renamed into place only
// once it is whole. The name does not grow with `dest`'s, so an item whose
// name takes all the bytes a file system allows is copied like any other.
QByteArray PartialName(const QByteArray &dest)
{
    const QByteArray folder = dest.left(dest.lastIndexOf('/') + 1);
    for (;;) {
        const QByteArray candidate =
            folder + ".partial-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        if (KindOf(candidate) == TKind::Missing)
            return candidate;
    }
}

// Removes what a failed or cancelled copy left under its partial name.
void RemovePartial(const QByteArray &partial)
{
    std::error_code ec;
    std::filesystem::remove_all(partial.toStdString(), ec);
}

// Bytes below `path`, symbolic links not followed.
qint64 SizeOf(const QByteArray &path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path.toStdString());
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec)
        return 0;
    if (fs::is_regular_file(st))
        return qint64(fs::file_size(p, ec));
    qint64 total = 0;
    if (fs::is_directory(st)) {
        for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && !it->is_symlink(ec))
                total += qint64(it->file_size(ec));
        }
    }
    return total;
}

TGObjectPtr<GFile> FileFor(const QByteArray &path)
{
    return TGObjectPtr<GFile>(g_file_new_for_path(path.constData()));
}

// The failure of one item, as a whole sentence for the translators:
// %1 the item's name, %2 the reason.
QString FailureText(TFileOp op)
{
    switch (op) {
    case TFileOp::Copy:
        return QCoreApplication::translate("platform::TShellFileOperation",
                                           "Could not copy \"%1\": %2");
    case TFileOp::Move:
        return QCoreApplication::translate("platform::TShellFileOperation",
                                           "Could not move \"%1\": %2");
    case TFileOp::Link:
        return QCoreApplication::translate("platform::TShellFileOperation",
                                           "Could not link \"%1\": %2");
    }
    return {};
}

} // namespace

TShellFileOperation::TShellFileOperation(TFileOp op, QString targetFolder)
    : FOp(op), FTarget(std::move(targetFolder))
{
}

QString TShellFileOperation::FreeName(const QString &folder, const QString &name, bool isFolder,
                                      const QString &word)
{
    const int dot = isFolder ? -1 : int(name.lastIndexOf(QLatin1Char('.')));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    const QByteArray dir = platform::FileNameBytes(folder);
    for (int n = 1;; ++n) {
        const QString tag = n == 1 ? word : QStringLiteral("%1 %2").arg(word).arg(n);
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base, tag, ext);
        if (KindOf(Join(dir, platform::FileNameBytes(candidate))) == TKind::Missing)
            return candidate;
    }
}

bool TShellFileOperation::IsSameOrBelow(const QString &path, const QString &folder)
{
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString TShellFileOperation::CanonicalItemPath(const QString &path)
{
    const QFileInfo info(path);
    const QString parent = CanonicalPath(info.absolutePath());
    if (parent.isEmpty())
        return {};
    return parent == QLatin1String("/") ? parent + info.fileName()
                                        : parent + QLatin1Char('/') + info.fileName();
}

TShellFileOperation::TResult TShellFileOperation::Run(const QStringList &sources)
{
    TResult result;
    result.failed = int(sources.size()); // when refused
    const std::shared_ptr<TFileJob> job =
        Start(sources, [&result](const TResult &ended) { result = ended; });
    if (job)
        job->WaitForEnd();
    return result;
}

std::shared_ptr<TFileJob> TShellFileOperation::Start(const QStringList &sources, TEnd onEnd) const
{
    // The sources and their places in the target folder are the job's items.
    QStringList items = sources;
    for (const QString &source : sources)
        items.append(FTarget + QLatin1Char('/') + QFileInfo(source).fileName());
    auto work = std::make_shared<TShellFileOperation>(FOp, FTarget);
    auto result = std::make_shared<TResult>();
    std::shared_ptr<TFileJob> job = TFileJob::Start(
        QCoreApplication::translate("platform::TShellFileOperation", "Working on %1...")
            .arg(IShellPrompts::ItemCount(sources.size())),
        items, FTarget,
        [work, result, sources](TFileJob &running) { *result = work->Work(running, sources); });
    if (!job)
        return nullptr;
    job->WhenEnded([work, result, onEnd = std::move(onEnd)] {
        if (!work->FErrors.isEmpty())
            IShellPrompts::Current().ShowError(work->FErrors.join(QLatin1Char('\n')));
        if (onEnd)
            onEnd(*result);
    });
    return job;
}

TShellFileOperation::TResult TShellFileOperation::Work(TFileJob &job, const QStringList &sources)
{
    TResult result;
    FJob = &job;
    FProgress = &job.Progress();
    FCancelled = false;
    FAnswerForAll.reset();
    FErrors.clear();
    const QString target = CanonicalPath(FTarget);
    if (target.isEmpty() || !IsFolder(target)) {
        FErrors.append(QCoreApplication::translate("platform::TShellFileOperation",
                                                   "The folder \"%1\" does not exist.")
                           .arg(FTarget));
        result.failed = int(sources.size());
        return result;
    }
    qint64 total = 0;
    for (const QString &s : sources)
        total += SizeOf(platform::FileNameBytes(s));
    FProgress->SetTotal(total);
    TFileProgress &progress = *FProgress;
    const QByteArray targetBytes = platform::FileNameBytes(target);

    for (const QString &source : sources) {
        if (FCancelled || progress.Cancelled())
            break;
        const QString item = CanonicalItemPath(source);
        const QByteArray src = platform::FileNameBytes(item);
        const TKind kind = item.isEmpty() ? TKind::Missing : KindOf(src);
        if (kind == TKind::Missing) {
            Fail(platform::FileNameBytes(source), QStringLiteral("it does not exist"));
            ++result.failed;
            continue;
        }
        if (kind == TKind::Folder && IsSameOrBelow(target, item)) {
            Fail(src, QStringLiteral("a folder cannot go into itself"));
            ++result.failed;
            continue;
        }
        const QString name = QFileInfo(item).fileName();
        const bool sameFolder = QFileInfo(item).absolutePath() == target;
        if (FOp == TFileOp::Move && sameFolder) {
            ++result.skipped;
            continue;
        }
        bool replace = false;
        QByteArray dest = Join(targetBytes, platform::FileNameBytes(name));
        const qsizetype errorsBefore = FErrors.size();
        if (sameFolder) {
            dest = Join(targetBytes, platform::FileNameBytes(
                                         FreeName(target, name, kind == TKind::Folder,
                                                  FOp == TFileOp::Link ? QStringLiteral("link")
                                                                       : QStringLiteral("copy"))));
        } else if (!Resolve(src, dest, replace)) {
            if (FCancelled)
                break;
            if (FErrors.size() == errorsBefore)
                ++result.skipped;
            else
                ++result.failed;
            continue;
        }
        bool ok = false;
        switch (FOp) {
        case TFileOp::Copy:
            ok = CopyItem(src, dest, replace);
            break;
        case TFileOp::Move:
            ok = MoveItem(src, dest, replace);
            break;
        case TFileOp::Link:
            ok = LinkItem(src, dest, replace);
            break;
        }
        if (ok)
            ++result.done;
        else if (FCancelled || progress.Cancelled())
            break;
        else if (FErrors.size() == errorsBefore)
            ++result.skipped; // a merged folder of which something was skipped
        else
            ++result.failed;
    }
    result.cancelled = FCancelled || progress.Cancelled();
    FProgress = nullptr;
    FJob = nullptr;
    return result;
}

bool TShellFileOperation::Resolve(const QByteArray &src, QByteArray &dest, bool &replace)
{
    replace = false;
    if (KindOf(dest) == TKind::Missing)
        return true;
    // The same file by another path (a hard link, a bind mount): replacing it
    // by itself would destroy it.
    if (IsSameFile(src, dest)) {
        Fail(src, QStringLiteral("\"%1\" is the same file").arg(platform::FileNameText(dest)));
        return false;
    }
    TConflictAnswer answer;
    if (FAnswerForAll) {
        answer = *FAnswerForAll;
    } else {
        bool forAll = false;
        const bool asked = FJob->OnUiThread([&] {
            IShellPrompts &prompts = IShellPrompts::Current();
            answer = prompts.AskConflict(platform::FileNameText(src), platform::FileNameText(dest));
            forAll = prompts.ApplyToAll();
        });
        if (!asked)
            answer = TConflictAnswer::Cancel;
        if (forAll && answer != TConflictAnswer::Cancel)
            FAnswerForAll = answer;
    }
    switch (answer) {
    case TConflictAnswer::Replace:
        replace = true;
        return true;
    case TConflictAnswer::KeepBoth: {
        const QFileInfo at(platform::FileNameText(dest));
        const QString folder = at.absolutePath();
        dest =
            Join(platform::FileNameBytes(folder),
                 platform::FileNameBytes(FreeName(
                     folder, at.fileName(), KindOf(src) == TKind::Folder, QStringLiteral("copy"))));
        return true;
    }
    case TConflictAnswer::Skip:
        return false;
    case TConflictAnswer::Cancel:
        break;
    }
    FCancelled = true;
    return false;
}

bool TShellFileOperation::ClearForReplace(const QByteArray &src, const QByteArray &dest)
{
    const TKind there = KindOf(dest);
    if (there == TKind::Missing)
        return true;
    if (there == TKind::Folder) {
        Fail(src, QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    if (::unlink(dest.constData()) != 0) {
        Fail(src, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool TShellFileOperation::CopyItem(const QByteArray &src, const QByteArray &dest, bool replace)
{
    const bool folder = KindOf(src) == TKind::Folder;
    const TKind there = KindOf(dest);
    if (folder && there == TKind::Folder)
        return EachChild(src, dest, &TShellFileOperation::CopyItem);
    if (replace && there == TKind::Folder) {
        Fail(src, QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    // Written under a partial name and renamed into place once whole: a
    // cancelled or failed copy leaves nothing under the final name.
    const QByteArray partial = PartialName(dest);
    const bool copied = folder ? CopyFolderTo(src, partial) : CopyFileTo(src, partial);
    if (!copied || Stopped()) {
        RemovePartial(partial);
        return false;
    }
    return PutInPlace(src, partial, dest, replace);
}

bool TShellFileOperation::CopyFileTo(const QByteArray &src, const QByteArray &partial)
{
    // What a move copies keeps its times and permissions, as if it had
    // simply been renamed; the file's state is noted first, so that only
    // what was copied is removed afterwards.
    struct stat before {
    };
    if (FMoved != nullptr && ::lstat(src.constData(), &before) != 0) {
        Fail(src, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int flags =
        G_FILE_COPY_NOFOLLOW_SYMLINKS | (FMoved != nullptr ? G_FILE_COPY_ALL_METADATA : 0);
    TGErrorOut err;
    if (!g_file_copy(FileFor(src).get(), FileFor(partial).get(), GFileCopyFlags(flags),
                     FProgress->Cancellable(), &TFileProgress::Callback, FProgress, err.Out())) {
        if (!err.Matches(G_IO_ERROR_CANCELLED))
            Fail(src, QString::fromUtf8(err.Get()->message));
        return false;
    }
    if (FMoved != nullptr)
        FMoved->append({src, false, before.st_dev, before.st_ino, before.st_size,
                        before.st_mtim.tv_sec, before.st_mtim.tv_nsec});
    FProgress->ItemDone(SizeOf(partial));
    return true;
}

bool TShellFileOperation::CopyFolderTo(const QByteArray &src, const QByteArray &partial)
{
    TGErrorOut err;
    if (!g_file_make_directory(FileFor(partial).get(), FProgress->Cancellable(), err.Out())) {
        if (!err.Matches(G_IO_ERROR_CANCELLED))
            Fail(src, QString::fromUtf8(err.Get()->message));
        return false;
    }
    if (!EachChild(src, partial, &TShellFileOperation::CopyItem))
        return false;
    if (FMoved == nullptr)
        return true;
    // Once its children are in: adding them changed the copy's time.
    g_file_copy_attributes(FileFor(src).get(), FileFor(partial).get(),
                           GFileCopyFlags(G_FILE_COPY_NOFOLLOW_SYMLINKS | G_FILE_COPY_ALL_METADATA),
                           nullptr, nullptr);
    FMoved->append({src, true});
    return true;
}

bool TShellFileOperation::RemoveMoved(const QList<TMovedItem> &moved)
{
    // Files first, each only when it is still what was copied (a file written
    // to during the copy keeps its newer self); then the folders, deepest
    // first, each only once emptied: what arrived in them during the copy
    // stays where it is, with its folder.
    bool removed = true;
    for (const TMovedItem &item : moved) {
        if (item.Folder)
            continue;
        struct stat now {
        };
        if (::lstat(item.Path.constData(), &now) != 0)
            continue; // gone already
        if (now.st_dev != item.Device || now.st_ino != item.Inode || now.st_size != item.Size ||
            now.st_mtim.tv_sec != item.MTimeSec || now.st_mtim.tv_nsec != item.MTimeNsec) {
            Fail(item.Path, QStringLiteral("changed while it was moved; the original was kept"));
            removed = false;
        } else if (::unlink(item.Path.constData()) != 0) {
            Fail(item.Path, QStringLiteral("copied, but the original could not be removed: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
            removed = false;
        }
    }
    for (const TMovedItem &item : moved) {
        if (item.Folder)
            ::rmdir(item.Path.constData());
    }
    return removed;
}

bool TShellFileOperation::PutInPlace(const QByteArray &src, const QByteArray &partial,
                                     const QByteArray &dest, bool replace)
{
    // A file replaces a file (or link) in one step; a new folder needs the
    // item in its way removed first.
    if (replace && KindOf(partial) == TKind::Folder && !ClearForReplace(src, dest)) {
        RemovePartial(partial);
        return false;
    }
    const bool placed = replace ? ::rename(partial.constData(), dest.constData()) == 0
                                : RenameNoReplace(partial, dest);
    if (!placed) {
        Fail(src, QString::fromLocal8Bit(std::strerror(errno)));
        RemovePartial(partial);
        return false;
    }
    return true;
}

bool TShellFileOperation::Stopped() const
{
    return FCancelled || FProgress->Cancelled();
}

bool TShellFileOperation::MoveItem(const QByteArray &src, const QByteArray &dest, bool replace)
{
    const bool folder = KindOf(src) == TKind::Folder;
    const TKind there = KindOf(dest);
    if (folder && there == TKind::Folder)
        return MoveChildren(src, dest);
    // A file replaces a file in one step; anything else in the way of a
    // confirmed Replace is removed first.
    const bool overwrite = replace && !folder && there == TKind::Other;
    if (replace && !overwrite && !ClearForReplace(src, dest))
        return false;
    const qint64 size = SizeOf(src);
    const int flags = G_FILE_COPY_NOFOLLOW_SYMLINKS | G_FILE_COPY_NO_FALLBACK_FOR_MOVE |
                      (overwrite ? G_FILE_COPY_OVERWRITE : 0);
    TGErrorOut err;
    if (g_file_move(FileFor(src).get(), FileFor(dest).get(), GFileCopyFlags(flags),
                    FProgress->Cancellable(), nullptr, nullptr, err.Out())) {
        FProgress->ItemDone(size);
        return true;
    }
    if (err.Matches(G_IO_ERROR_CANCELLED))
        return false;
    if (!err.Matches(G_IO_ERROR_NOT_SUPPORTED) && !err.Matches(G_IO_ERROR_WOULD_RECURSE)) {
        Fail(src, QString::fromUtf8(err.Get()->message));
        return false;
    }
    // Another file system: a whole copy is put in place first, and only then
    // does the source go, only what was copied of it. A failure to remove
    // the source keeps both.
    QList<TMovedItem> moved;
    FMoved = &moved;
    const bool copied = CopyItem(src, dest, overwrite);
    FMoved = nullptr;
    return copied && RemoveMoved(moved);
}

bool TShellFileOperation::MoveChildren(const QByteArray &src, const QByteArray &dest)
{
    if (!EachChild(src, dest, &TShellFileOperation::MoveItem))
        return false; // what was skipped stays, and so does its folder
    // Only an emptied folder goes; rmdir never removes anything it still holds.
    if (::rmdir(src.constData()) != 0) {
        Fail(src, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool TShellFileOperation::EachChild(const QByteArray &src, const QByteArray &dest, TItemWork work)
{
    QList<QByteArray> names;
    QString why;
    if (!Children(src, names, why)) {
        // An unreadable folder is never taken for an empty one.
        Fail(src, why);
        return false;
    }
    bool ok = true;
    for (const QByteArray &name : names) {
        bool childReplace = false;
        QByteArray childDest = Join(dest, name);
        if (!Resolve(Join(src, name), childDest, childReplace)) {
            if (FCancelled)
                return false;
            ok = false;
            continue;
        }
        ok = (this->*work)(Join(src, name), childDest, childReplace) && ok;
        if (FCancelled || FProgress->Cancelled())
            return false;
    }
    return ok;
}

bool TShellFileOperation::LinkItem(const QByteArray &src, const QByteArray &dest, bool replace)
{
    if (!replace) {
        TGErrorOut err;
        if (!g_file_make_symbolic_link(FileFor(dest).get(), src.constData(),
                                       FProgress->Cancellable(), err.Out())) {
            Fail(src, QString::fromUtf8(err.Get()->message));
            return false;
        }
        return true;
    }
    if (KindOf(dest) == TKind::Folder) {
        Fail(src, QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    // The link is made under a free name and then renamed over the old item,
    // so a failure leaves the old item in place.
    const QString folder = QFileInfo(platform::FileNameText(dest)).absolutePath();
    const QByteArray temp = Join(
        platform::FileNameBytes(folder),
        platform::FileNameBytes(FreeName(folder, NameOf(dest), false, QStringLiteral("link"))));
    if (::symlink(src.constData(), temp.constData()) != 0 ||
        ::rename(temp.constData(), dest.constData()) != 0) {
        Fail(src, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

void TShellFileOperation::Fail(const QByteArray &src, const QString &why)
{
    FErrors.append(FailureText(FOp).arg(NameOf(src), why));
}

} // namespace platform
