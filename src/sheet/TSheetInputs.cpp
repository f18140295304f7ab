#include "TSheetInputs.h"

#include "TFileName.h"
#include "TSheetSource.h"

#include <QFile>
#include <cstdio>

namespace sheet
{

namespace
{

// 64-bit FNV-1a of the name's UTF-8 bytes: the same on every machine.
quint64 NameHash(const QString &name)
{
    quint64 hash = 14695981039346656037ull;
    for (const char byte : TFileName::Encode(name)) {
        hash ^= quint64(uchar(byte));
        hash *= 1099511628211ull;
    }
    return hash;
}

QByteArray ReadList(const QString &from)
{
    QFile file;
    const bool opened = from == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(from), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw TSheetInputs::EInputError(
            QStringLiteral("--files-from: cannot read %1: %2")
                .arg(from == QLatin1String("-") ? QStringLiteral("standard input") : from,
                     file.errorString())
                .toStdString());
    return file.readAll();
}

// Where `folder` lies under `root`: empty for the root itself and for a
// folder outside it.
QString Below(const QString &root, const QString &folder)
{
    const QString base = TFileName::Absolute(root), absolute = TFileName::Absolute(folder);
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return absolute.startsWith(prefix) ? absolute.mid(prefix.size()) : QString();
}

// The deepest folder all of `folders` (absolute) lie in.
QString CommonFolder(const QStringList &folders)
{
    QStringList common = folders.value(0).split(QLatin1Char('/'));
    for (const QString &folder : folders) {
        const QStringList parts = folder.split(QLatin1Char('/'));
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same])
            ++same;
        common.resize(same);
    }
    const QString joined = common.join(QLatin1Char('/'));
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

// The extension of the file name `name`, in lower case.
QString Extension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The videos under `folder`, depth first in name order (files before
// folders), placed relative to `root`: a DVD folder stands for itself; hidden
// entries are left out, and symbolic links to folders are not followed (no
// loops). Every name the folder holds is listed, whatever its bytes.
void Walk(const QString &root, const QString &folder, const QStringList &extensions,
          QList<TSheetInputs::TVideo> &out)
{
    QStringList folders;
    for (const QString &name : TFileName::Entries(folder)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path =
            folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
        struct stat st {
        }, link{};
        if (!TFileName::Stat(path, st) || !TFileName::Lstat(path, link))
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!S_ISLNK(link.st_mode))
                folders << path;
        } else if (S_ISREG(st.st_mode) && extensions.contains(Extension(name))) {
            out.append({path, Below(root, TSheetInputs::SheetFolder(path))});
        }
    }
    for (const QString &path : folders) {
        if (!TSheetSource::VideoTsFolder(path).isEmpty())
            out.append({path, Below(root, TSheetInputs::SheetFolder(path))});
        else
            Walk(root, path, extensions, out);
    }
}

} // namespace

QStringList TSheetInputs::DefaultExtensions()
{
    return {QStringLiteral("3gp"),  QStringLiteral("asf"),  QStringLiteral("avi"),
            QStringLiteral("divx"), QStringLiteral("flv"),  QStringLiteral("m2ts"),
            QStringLiteral("m4v"),  QStringLiteral("mkv"),  QStringLiteral("mov"),
            QStringLiteral("mp4"),  QStringLiteral("mpeg"), QStringLiteral("mpg"),
            QStringLiteral("mts"),  QStringLiteral("ogv"),  QStringLiteral("ts"),
            QStringLiteral("vob"),  QStringLiteral("webm"), QStringLiteral("wmv")};
}

QStringList TSheetInputs::Split(const QByteArray &list, bool nulSeparated)
{
    QStringList names;
    for (QByteArray name : list.split(nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && name.endsWith('\r'))
            name.chop(1);
        if (!name.isEmpty())
            names << TFileName::Decode(name);
    }
    return names;
}

bool TSheetInputs::InShard(const QString &name, int shard, int shards)
{
    return shards <= 1 || int(NameHash(name) % quint64(shards)) == shard - 1;
}

QString TSheetInputs::SheetFolder(const QString &video)
{
    const QString videoTs = TSheetSource::VideoTsFolder(video);
    return TFileName::Folder(videoTs.isEmpty() ? video : TFileName::Folder(videoTs));
}

QList<TSheetInputs::TVideo> TSheetInputs::Collect(const TRequest &request)
{
    QStringList given = request.Arguments;
    if (!request.FilesFrom.isEmpty())
        given += Split(ReadList(request.FilesFrom), request.NulSeparated);
    QList<TVideo> videos;
    // The videos named one by one, by their place in `videos`.
    QList<qsizetype> named;
    QStringList namedFolders;
    for (const QString &name : given) {
        if (request.Recursive && TFileName::IsFolder(name) &&
            TSheetSource::VideoTsFolder(name).isEmpty()) {
            Walk(name, name, request.Extensions, videos);
        } else {
            named << videos.size();
            namedFolders << SheetFolder(name);
            videos.append({name, {}});
        }
    }
    const QString common = CommonFolder(namedFolders);
    for (qsizetype n = 0; n < named.size(); ++n)
        videos[named[n]].Place = Below(common, namedFolders[n]);
    if (request.Shard <= 0)
        return videos;
    QList<TVideo> share;
    for (const TVideo &video : videos)
        if (InShard(video.Path, request.Shard, request.Shards))
            share << video;
    return share;
}

} // namespace sheet
