#include "TSheetSource.h"

#include "platform/core/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace app
{

namespace
{

using ESourceError = TSheetSource::ESourceError;

ESourceError Error(const QString &text)
{
    return ESourceError(text.toStdString());
}

QString SheetPath(const QString &folder, const QString &name, const QString &extension)
{
    return QDir(folder).filePath(name + QLatin1Char('.') + extension);
}

// What a sheet of `segments` records of its video.
TSheetWriter::TSource SourceOf(const QStringList &segments)
{
    TSheetWriter::TSource source;
    const QFileInfo first(segments.value(0));
    source.Video = first.absoluteFilePath();
    source.Size = 0;
    for (const QString &segment : segments)
        source.Size += QFileInfo(segment).size();
    source.Modified = first.lastModified().toMSecsSinceEpoch();
    return source;
}

// The sheet is named after the whole file name, extension and all: the sheet
// of IMG_1234.MOV is no namesake of the photo IMG_1234.JPG beside it, and
// clip.mkv and clip.mp4 get a sheet each.
TSheetUnit FileUnit(const QString &argument, const QString &outputFolder, const QString &extension)
{
    const QFileInfo info(argument);
    TSheetUnit unit{argument, {info.absoluteFilePath()}, {}, SourceOf({info.absoluteFilePath()})};
    unit.Output = SheetPath(outputFolder.isEmpty() ? info.absolutePath() : outputFolder,
                            info.fileName(), extension);
    if (QFileInfo(unit.Output).absoluteFilePath() == info.absoluteFilePath())
        throw Error(QStringLiteral("the sheet %1 would replace the video itself").arg(unit.Output));
    return unit;
}

// The title files of a VIDEO_TS folder by title number, each in playing order.
std::map<int, QStringList> TitleFiles(const QString &videoTs)
{
    static const QRegularExpression vob(QStringLiteral("^VTS_(\\d\\d)_([1-9])\\.VOB$"),
                                        QRegularExpression::CaseInsensitiveOption);
    std::map<int, QStringList> titles;
    const QDir dir(videoTs);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const auto match = vob.match(name);
        if (match.hasMatch() && platform::IsRegularFile(dir.filePath(name)))
            titles[match.captured(1).toInt()] << dir.filePath(name);
    }
    return titles;
}

QList<TSheetUnit> DvdUnits(const QString &argument, const QString &videoTs, int title,
                           const QString &outputFolder, const QString &extension)
{
    // The disc's folder names the sheets: the folder holding VIDEO_TS.
    const QFileInfo disc(QFileInfo(videoTs).absolutePath());
    const QString folder = outputFolder.isEmpty() ? disc.absolutePath() : outputFolder;
    const QString base = disc.fileName().isEmpty() ? QStringLiteral("dvd") : disc.fileName();
    const std::map<int, QStringList> titles = TitleFiles(videoTs);
    if (titles.empty())
        throw Error(QStringLiteral("the DVD folder holds no titles (no VTS_nn_1.VOB)"));
    if (title > 0 && !titles.contains(title))
        throw Error(QStringLiteral("the DVD folder has no title %1").arg(title));
    QList<TSheetUnit> units;
    for (const auto &[number, files] : titles) {
        if (title > 0 && number != title)
            continue;
        const QString suffix = QStringLiteral("_title%1").arg(number, 2, 10, QLatin1Char('0'));
        units << TSheetUnit{argument + QStringLiteral(" title %1").arg(number), files,
                            SheetPath(folder, base + suffix, extension), SourceOf(files)};
    }
    return units;
}

} // namespace

QString TSheetSource::VideoTsFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return {};
    if (info.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return info.absoluteFilePath();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(name);
    return {};
}

QList<TSheetUnit> TSheetSource::Resolve(const QString &argument, int title,
                                        const QString &outputFolder, const QString &extension)
{
    const QFileInfo info(argument);
    if (!info.exists())
        throw Error(QStringLiteral("no such file or folder"));
    if (info.isDir()) {
        const QString videoTs = VideoTsFolder(argument);
        if (videoTs.isEmpty())
            throw Error(QStringLiteral("a folder, but no DVD folder (it holds no VIDEO_TS)"));
        return DvdUnits(argument, videoTs, title, outputFolder, extension);
    }
    // A FIFO or a device would block the player or feed it for ever.
    if (!platform::IsRegularFile(argument))
        throw Error(QStringLiteral("not a regular file"));
    return {FileUnit(argument, outputFolder, extension)};
}

} // namespace app
