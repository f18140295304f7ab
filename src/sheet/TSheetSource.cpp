/*
 * Works out which sheets an argument gives and where they go. Resolve looks at the argument on
 * disk and sends it one of two ways: a plain video becomes a single unit in FileUnit, while a DVD
 * folder or information file goes to DvdUnits, which makes a unit for each wanted title that
 * TitleFiles found. An argument that gives no sheet ends in an ESourceError. Unreadable stands
 * apart: it walks through a file's bytes to explain why it could not be played.
 */
#include "TSheetSource.h"

#include "TFileName.h"
#include "platform/core/RegularFile.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <unistd.h>

namespace sheet
{

namespace
{

using ESourceError = TSheetSource::ESourceError;

ESourceError Error(const QString &text)
{
    return ESourceError(text.toStdString());
}

// A folder that already ends in a slash, such as the root, gets no second one.
QString SheetPath(const QString &folder, const QString &name, const QString &extension)
{
    return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + name +
           QLatin1Char('.') + extension;
}

bool IsRegularFile(const QString &path)
{
    return platform::IsRegularFile(TFileName::Encode(path));
}

// What a sheet of `segments` records of its video.
TSheetWriter::TSource SourceOf(const QStringList &segments)
{
    TSheetWriter::TSource source;
    source.Video = TFileName::Absolute(segments.value(0));
    source.Size = 0;
    struct stat st {
    };
    // The size is the sum over all segments; one that cannot be looked up adds nothing.
    for (const QString &segment : segments)
        if (TFileName::Stat(segment, st))
            source.Size += st.st_size;
    // The time is that of the first segment alone, in milliseconds: 5 s and 250000000 ns give
    // 5250.
    if (TFileName::Stat(segments.value(0), st))
        source.Modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return source;
}

// The sheet is named after the whole file name, extension and all: the sheet
// of IMG_1234.MOV is no namesake of the photo IMG_1234.JPG beside it, and
// clip.mkv and clip.mp4 get a sheet each.
TSheetUnit FileUnit(const QString &argument, const QString &outputFolder, const QString &extension)
{
    const QString absolute = TFileName::Absolute(argument);
    TSheetUnit unit{argument, {absolute}, {}, SourceOf({absolute})};
    unit.Output = SheetPath(outputFolder.isEmpty() ? TFileName::Folder(absolute) : outputFolder,
                            TFileName::LastPart(absolute), extension);
    if (TFileName::Absolute(unit.Output) == absolute)
        throw Error(QStringLiteral("the sheet %1 would replace the video itself").arg(unit.Output));
    return unit;
}

// The title files of a VIDEO_TS folder by title number, each in playing order.
std::map<int, QStringList> TitleFiles(const QString &videoTs)
{
    // The last digit starts at 1, which leaves out the menu file ending in _0. VTS_02_1.VOB is
    // filed under title 2.
    static const QRegularExpression vob(QStringLiteral("^VTS_(\\d\\d)_([1-9])\\.VOB$"),
                                        QRegularExpression::CaseInsensitiveOption);
    std::map<int, QStringList> titles;
    QStringList names = TFileName::Entries(videoTs);
    // Names of one title differ only in their last digit, apart from case, so sorting without
    // regard to case gives the playing order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &name : names) {
        const auto match = vob.match(name);
        const QString path = videoTs + QLatin1Char('/') + name;
        if (match.hasMatch() && IsRegularFile(path))
            titles[match.captured(1).toInt()] << path;
    }
    return titles;
}

QList<TSheetUnit> DvdUnits(const QString &argument, const QString &videoTs, int title,
                           const QString &outputFolder, const QString &extension)
{
    // The disc's folder names the sheets: the folder holding VIDEO_TS.
    const QString disc = TFileName::Folder(videoTs);
    // Without an output folder the sheets go beside the disc's folder, not into it:
    // /films/DISC/VIDEO_TS gives /films/DISC_title01.jpg.
    const QString folder = outputFolder.isEmpty() ? TFileName::Folder(disc) : outputFolder;
    const QString base =
        disc == QLatin1String("/") ? QStringLiteral("dvd") : TFileName::LastPart(disc);
    const std::map<int, QStringList> titles = TitleFiles(videoTs);
    if (titles.empty())
        throw Error(QStringLiteral("the DVD folder holds no titles (no VTS_nn_1.VOB)"));
    // Thrown here because the loop below would otherwise skip every title and return an empty
    // list.
    if (title > 0 && !titles.contains(title))
        throw Error(QStringLiteral("the DVD folder has no title %1").arg(title));
    QList<TSheetUnit> units;
    // The map is ordered by title number, and so are the units.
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

// The folder's own name is tried before its children. The path returned keeps the case found on
// disk, which matters on a case-sensitive file system.
QString TSheetSource::VideoTsFolder(const QString &folder)
{
    if (!TFileName::IsFolder(folder))
        return {};
    const QString absolute = TFileName::Absolute(folder);
    if (TFileName::LastPart(absolute).compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return absolute;
    for (const QString &name : TFileName::Entries(absolute)) {
        const QString path = absolute + QLatin1Char('/') + name;
        if (name.compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0 &&
            TFileName::IsFolder(path))
            return path;
    }
    return {};
}

QList<TSheetUnit> TSheetSource::Resolve(const QString &argument, int title,
                                        const QString &outputFolder, const QString &extension)
{
    struct stat st {
    };
    if (!TFileName::Stat(argument, st))
        throw Error(QStringLiteral("no such file or folder"));
    if (S_ISDIR(st.st_mode)) {
        const QString videoTs = VideoTsFolder(argument);
        if (videoTs.isEmpty())
            throw Error(QStringLiteral("a folder, but no DVD folder (it holds no VIDEO_TS)"));
        return DvdUnits(argument, videoTs, title, outputFolder, extension);
    }
    // A FIFO or a device would block the player or feed it for ever.
    if (!S_ISREG(st.st_mode))
        throw Error(QStringLiteral("not a regular file"));
    // Comes before the name is matched, so an empty information file is refused as well.
    if (st.st_size == 0)
        throw Error(QStringLiteral("empty file"));
    // A DVD's information file stands for its title (VTS_nn_0.IFO) or its
    // whole disc (VIDEO_TS.IFO), never for a video of its own.
    static const QRegularExpression info(
        QStringLiteral("^(?:VTS_(\\d\\d)_0|VIDEO_TS)\\.(?:IFO|BUP)$"),
        QRegularExpression::CaseInsensitiveOption);
    // VTS_03_0.IFO gives title 3 whatever `title` says; VIDEO_TS.IFO captures no number and leaves
    // the choice to `title`.
    if (const auto match = info.match(TFileName::LastPart(argument)); match.hasMatch())
        return DvdUnits(argument, TFileName::Folder(argument),
                        match.captured(1).isEmpty() ? title : match.captured(1).toInt(),
                        outputFolder, extension);
    return {FileUnit(argument, outputFolder, extension)};
}

QString TSheetSource::Unreadable(const QString &path)
{
    // An MP4 or QuickTime file is a row of boxes: its index (moov) is written
    // last by many recorders, and a recording that never ended lacks it.
    const platform::TUniqueFd fd = platform::OpenRegularFile(TFileName::Encode(path));
    struct stat st {
    };
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return {};
    // Box sizes are stored with the highest byte first: the bytes 0, 0, 1, 0 give 256.
    const auto bigEndian = [](const uchar *bytes, int count) {
        quint64 value = 0;
        for (int k = 0; k < count; ++k)
            value = value << 8 | bytes[k];
        return value;
    };
    quint64 at = 0;
    // Each turn needs 8 bytes for a box's size and type. The cap keeps a file made of tiny boxes
    // from holding up the caller for long.
    for (int box = 0; box < 10000 && at + 8 <= quint64(st.st_size); ++box) {
        uchar head[16] = {};
        // Near the end fewer than 16 bytes may come back; 8 are enough for size and type, and the
        // rest of the buffer stays zero.
        if (::pread(fd.Get(), head, sizeof head, off_t(at)) < 8)
            return {};
        const QByteArray type(reinterpret_cast<const char *>(head + 4), 4);
        // A file that does not start with ftyp is not judged here, and one that has its moov must
        // have failed for another reason.
        if ((box == 0 && type != "ftyp") || type == "moov")
            return {};
        // A size of 1 means that the real one follows as 64 bits, and 0 that the box runs to the
        // end of the file. With 1000 bytes, a 32-byte ftyp and then a box of size 0, the second
        // counts as 968 and the walk ends at 1000.
        quint64 size = bigEndian(head, 4);
        if (size == 1)
            size = bigEndian(head + 8, 8);
        else if (size == 0)
            size = quint64(st.st_size) - at;
        // A box cannot be smaller than its own header, so the data is not a row of boxes and
        // nothing is claimed about it.
        if (size < 8)
            return {};
        at += size;
    }
    // Reached when the walk has run to the end of the file, or up to its cap, without meeting
    // moov.
    return QStringLiteral("no index (an unfinished recording?)");
}

} // namespace sheet
