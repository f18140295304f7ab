#include "platform/shellui/ShellFileOperation.h"

#include "platform/shellui/FileProgress.h"
#include "platform/shellui/GioPtr.h"
#include "platform/shellui/ShellPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}

// The names in a folder, hidden ones included, without "." and "..".
QList<QByteArray> Children(const QByteArray &folder)
{
    QList<QByteArray> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder.toStdString(), ec))
        names.append(QByteArray::fromStdString(entry.path().filename().string()));
    return names;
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

QString Verb(TFileOp op)
{
    switch (op) {
    case TFileOp::Copy:
        return QStringLiteral("copy");
    case TFileOp::Move:
        return QStringLiteral("move");
    case TFileOp::Link:
        return QStringLiteral("link");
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
    const QByteArray dir = QFile::encodeName(folder);
    for (int n = 1;; ++n) {
        const QString tag = n == 1 ? word : QStringLiteral("%1 %2").arg(word).arg(n);
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base, tag, ext);
        if (KindOf(Join(dir, QFile::encodeName(candidate))) == TKind::Missing)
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
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty())
        return {};
    return parent == QLatin1String("/") ? parent + info.fileName()
                                        : parent + QLatin1Char('/') + info.fileName();
}

TShellFileOperation::TResult TShellFileOperation::Run(const QStringList &sources)
{
    TResult result;
    FCancelled = false;
    FAnswerForAll.reset();
    FErrors.clear();
    const QString target = QFileInfo(FTarget).canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        IShellPrompts::Current().ShowError(
            QStringLiteral("The folder \"%1\" does not exist.").arg(FTarget));
        result.failed = int(sources.size());
        return result;
    }
    qint64 total = 0;
    for (const QString &s : sources)
        total += SizeOf(QFile::encodeName(s));
    TFileProgress progress(
        QStringLiteral("Working on %1...").arg(IShellPrompts::ItemCount(sources.size())), total);
    FProgress = &progress;
    const QByteArray targetBytes = QFile::encodeName(target);

    for (const QString &source : sources) {
        if (FCancelled || progress.Cancelled())
            break;
        const QString item = CanonicalItemPath(source);
        const QByteArray src = QFile::encodeName(item);
        const TKind kind = item.isEmpty() ? TKind::Missing : KindOf(src);
        if (kind == TKind::Missing) {
            Fail(QFile::encodeName(source), QStringLiteral("it does not exist"));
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
        QByteArray dest = Join(targetBytes, QFile::encodeName(name));
        if (sameFolder) {
            dest = Join(targetBytes,
                        QFile::encodeName(FreeName(target, name, kind == TKind::Folder,
                                                   FOp == TFileOp::Link ? QStringLiteral("link")
                                                                        : QStringLiteral("copy"))));
        } else if (!Resolve(src, dest, replace)) {
            if (FCancelled)
                break;
            ++result.skipped;
            continue;
        }
        const qsizetype errorsBefore = FErrors.size();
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
    if (!FErrors.isEmpty())
        IShellPrompts::Current().ShowError(FErrors.join(QLatin1Char('\n')));
    return result;
}

bool TShellFileOperation::Resolve(const QByteArray &src, QByteArray &dest, bool &replace)
{
    replace = false;
    if (KindOf(dest) == TKind::Missing)
        return true;
    TConflictAnswer answer;
    if (FAnswerForAll) {
        answer = *FAnswerForAll;
    } else {
        IShellPrompts &prompts = IShellPrompts::Current();
        answer = prompts.AskConflict(QFile::decodeName(src), QFile::decodeName(dest));
        if (prompts.ApplyToAll() && answer != TConflictAnswer::Cancel)
            FAnswerForAll = answer;
    }
    switch (answer) {
    case TConflictAnswer::Replace:
        replace = true;
        return true;
    case TConflictAnswer::KeepBoth: {
        const QFileInfo at(QFile::decodeName(dest));
        const QString folder = at.absolutePath();
        dest = Join(QFile::encodeName(folder),
                    QFile::encodeName(FreeName(folder, at.fileName(), KindOf(src) == TKind::Folder,
                                               QStringLiteral("copy"))));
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
    if (KindOf(src) == TKind::Folder) {
        if (KindOf(dest) != TKind::Folder) {
            if (replace && !ClearForReplace(src, dest))
                return false;
            TGErrorOut err;
            if (!g_file_make_directory(FileFor(dest).get(), FProgress->Cancellable(), err.Out())) {
                Fail(src, QString::fromUtf8(err.Get()->message));
                return false;
            }
        }
        return EachChild(src, dest, &TShellFileOperation::CopyItem);
    }
    if (replace && KindOf(dest) == TKind::Folder) {
        Fail(src, QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    const int flags = G_FILE_COPY_NOFOLLOW_SYMLINKS | (replace ? G_FILE_COPY_OVERWRITE : 0);
    TGErrorOut err;
    if (!g_file_copy(FileFor(src).get(), FileFor(dest).get(), GFileCopyFlags(flags),
                     FProgress->Cancellable(), &TFileProgress::Callback, FProgress, err.Out())) {
        if (!err.Matches(G_IO_ERROR_CANCELLED))
            Fail(src, QString::fromUtf8(err.Get()->message));
        return false;
    }
    FProgress->ItemDone(SizeOf(dest));
    return true;
}

bool TShellFileOperation::MoveItem(const QByteArray &src, const QByteArray &dest, bool replace)
{
    const bool folder = KindOf(src) == TKind::Folder;
    const TKind there = KindOf(dest);
    if (folder && there == TKind::Folder)
        return MoveChildren(src, dest);
    // A file replaces a file in one step (GIO writes it before the old one
    // goes); anything else in the way of a confirmed Replace is removed first.
    const bool overwrite = replace && !folder && there == TKind::Other;
    if (replace && !overwrite && !ClearForReplace(src, dest))
        return false;
    const qint64 size = SizeOf(src);
    const int flags = G_FILE_COPY_NOFOLLOW_SYMLINKS | (overwrite ? G_FILE_COPY_OVERWRITE : 0);
    TGErrorOut err;
    if (g_file_move(FileFor(src).get(), FileFor(dest).get(), GFileCopyFlags(flags),
                    FProgress->Cancellable(), &TFileProgress::Callback, FProgress, err.Out())) {
        FProgress->ItemDone(size);
        return true;
    }
    if (err.Matches(G_IO_ERROR_CANCELLED))
        return false;
    if (!(folder && err.Matches(G_IO_ERROR_WOULD_RECURSE))) {
        Fail(src, QString::fromUtf8(err.Get()->message));
        return false;
    }
    // A folder on another file system: make it there and move what it holds.
    TGErrorOut mkdirErr;
    if (!g_file_make_directory(FileFor(dest).get(), FProgress->Cancellable(), mkdirErr.Out())) {
        Fail(src, QString::fromUtf8(mkdirErr.Get()->message));
        return false;
    }
    return MoveChildren(src, dest);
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
    bool ok = true;
    for (const QByteArray &name : Children(src)) {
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
    const QString folder = QFileInfo(QFile::decodeName(dest)).absolutePath();
    const QByteArray temp =
        Join(QFile::encodeName(folder),
             QFile::encodeName(FreeName(folder, NameOf(dest), false, QStringLiteral("link"))));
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
    FErrors.append(QStringLiteral("Could not %1 \"%2\": %3").arg(Verb(FOp), NameOf(src), why));
}

} // namespace platform
