#include "TSheetInputs.h"

#include "TSheetSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace app
{

namespace
{

// 64-bit FNV-1a of the name's UTF-8 bytes: the same on every machine.
quint64 NameHash(const QString &name)
{
    quint64 hash = 14695981039346656037ull;
    for (const char byte : name.toUtf8()) {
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
    const QString relative = QDir(root).relativeFilePath(folder);
    return relative == QLatin1String(".") || relative.startsWith(QLatin1String("..")) ? QString()
                                                                                      : relative;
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

// The videos under `folder`, depth first in name order, placed relative to
// `root`: a DVD folder stands for itself; symbolic links to folders are not
// followed (no loops).
void Walk(const QString &root, const QString &folder, const QStringList &extensions,
          QList<TSheetInputs::TVideo> &out)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!TSheetSource::VideoTsFolder(entry.filePath()).isEmpty())
                out.append(
                    {entry.filePath(), Below(root, TSheetInputs::SheetFolder(entry.filePath()))});
            else
                Walk(root, entry.filePath(), extensions, out);
        } else if (extensions.contains(entry.suffix().toLower())) {
            out.append(
                {entry.filePath(), Below(root, TSheetInputs::SheetFolder(entry.filePath()))});
        }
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
            names << QString::fromLocal8Bit(name);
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
    const QFileInfo beside(videoTs.isEmpty() ? video : QFileInfo(videoTs).absolutePath());
    return QDir::cleanPath(beside.absolutePath());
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
        const QFileInfo info(name);
        if (request.Recursive && info.isDir() && TSheetSource::VideoTsFolder(name).isEmpty()) {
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

} // namespace app
