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

// The videos under `folder`, depth first in name order: a DVD folder stands
// for itself; symbolic links to folders are not followed (no loops).
void Walk(const QString &folder, const QStringList &extensions, QStringList &out)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!TSheetSource::VideoTsFolder(entry.filePath()).isEmpty())
                out << entry.filePath();
            else
                Walk(entry.filePath(), extensions, out);
        } else if (extensions.contains(entry.suffix().toLower())) {
            out << entry.filePath();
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

QStringList TSheetInputs::Collect(const TRequest &request)
{
    QStringList given = request.Arguments;
    if (!request.FilesFrom.isEmpty())
        given += Split(ReadList(request.FilesFrom), request.NulSeparated);
    QStringList videos;
    for (const QString &name : given) {
        const QFileInfo info(name);
        if (request.Recursive && info.isDir() && TSheetSource::VideoTsFolder(name).isEmpty())
            Walk(name, request.Extensions, videos);
        else
            videos << name;
    }
    if (request.Shard <= 0)
        return videos;
    QStringList share;
    for (const QString &video : videos)
        if (InShard(video, request.Shard, request.Shards))
            share << video;
    return share;
}

} // namespace app
