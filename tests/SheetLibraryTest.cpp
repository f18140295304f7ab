// "vostrel sheet" over libraries: names that repeat across folders or are
// not UTF-8, shares through GNU parallel, black openings, pages, sprites for
// web players. The program itself is run on generated clips (see SheetRun.h).
#include "SheetRun.h"
#include "TestSupport.h"
#include "sheet/TContactSheet.h"
#include "sheet/TFileName.h"
#include "sheet/TFrameLook.h"
#include "sheet/TSheetAnnotation.h"
#include "sheet/TSheetWriter.h"
#include "support/SampleVideo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using sheet::TContactSheet;
using support::SampleVideo;
using support::SampleVideoFormat;

namespace
{

using namespace sheettest;

class SheetLibraryTest : public SheetCommandTest
{
};

// Under -o a video keeps its folder relative to the folder walked (or, named
// one by one, to the deepest folder they share), so videos of one name in
// two folders get a sheet each; the mark tells a sheet of this video (skipped
// on a re-run, also when the library has moved) from one of another (an
// error naming it, never replaced) and from an older version's mark (this
// video's).
TEST_F(SheetLibraryTest, SameNamesUnderOutputKeepTheirFoldersAndMarksTellTheVideos)
{
    for (const char *folder : {"lib/2023", "lib/2024", "tv/s01", "tv/s02"})
        QDir().mkpath(Path(folder));
    const QString first = WriteClip(Path("lib/2023/holiday.avi"), 50, 10);
    const QString second = WriteClip(Path("lib/2024/holiday.avi"), 50, 10, 3);
    WriteClip(Path("tv/s01/e01.avi"), 50, 10);
    WriteClip(Path("tv/s02/e01.avi"), 50, 10, 3);
    const TRun run = RunSheet({"-r", Path("lib"), "-o", Path("out")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    ExpectTiles(Path("out/2023/holiday.avi.jpg"), 10);
    ExpectTiles(Path("out/2024/holiday.avi.jpg"), 10, 3);
    const TRun named =
        RunSheet({"-o", Path("eps"), Path("tv/s01/e01.avi"), Path("tv/s02/e01.avi")});
    ASSERT_EQ(named.status, 0) << qPrintable(named.out + named.err);
    ExpectTiles(Path("eps/s01/e01.avi.jpg"), 10);
    ExpectTiles(Path("eps/s02/e01.avi.jpg"), 10, 3);

    const auto mark = sheet::TSheetWriter::ReadMark(Path("out/2024/holiday.avi.jpg"));
    ASSERT_TRUE(mark && mark->Known());
    EXPECT_EQ(mark->Video, second);
    EXPECT_EQ(mark->Size, QFileInfo(second).size());
    EXPECT_EQ(mark->Modified, QFileInfo(second).lastModified().toMSecsSinceEpoch());

    // Re-run over the library moved elsewhere: the same videos, skipped.
    ASSERT_TRUE(QDir().rename(Path("lib"), Path("moved")));
    const TRun again = RunSheet({"-r", Path("moved"), "-o", Path("out")});
    EXPECT_EQ(again.status, 0) << qPrintable(again.out + again.err);
    EXPECT_EQ(again.out.count("exists already"), 2) << qPrintable(again.out);

    // The sheet of 2023's video at 2024's name: named, left alone, also with --force.
    const QString taken = Path("out/2024/holiday.avi.jpg");
    ASSERT_TRUE(QFile::remove(taken) && QFile::copy(Path("out/2023/holiday.avi.jpg"), taken));
    const QByteArray before = testsupport::readFile(taken);
    for (const QStringList &options : {QStringList{}, QStringList{"--force"}}) {
        const TRun other = RunSheet(options + QStringList{"-r", Path("moved"), "-o", Path("out")});
        EXPECT_EQ(other.status, 1) << qPrintable(other.out + other.err);
        EXPECT_TRUE(other.out.contains(Path("moved/2024/holiday.avi") + ": failed: " + taken +
                                       " is the sheet of another video, " + first))
            << qPrintable(other.out);
        EXPECT_EQ(testsupport::readFile(taken), before);
    }

    // A mark without a video (an older version's) is this video's sheet.
    QImage page(60, 115, QImage::Format_RGB32);
    page.fill(Qt::white);
    sheet::TSheetWriter::Write(page, taken, sheet::TSheetWriter::TFormat::Jpeg, 90);
    const TRun old = RunSheet({"-r", Path("moved"), "-o", Path("out")});
    EXPECT_EQ(old.status, 0) << qPrintable(old.out + old.err);
    const TRun replaced = RunSheet({"--force", "-r", Path("moved"), "-o", Path("out")});
    EXPECT_EQ(replaced.status, 0) << qPrintable(replaced.out + replaced.err);
    ExpectTiles(taken, 10, 3);
}

// The mark's record of the video survives every format, whatever its path holds.
TEST(SheetWriter, MarkRecordsTheVideoInEveryFormat)
{
    QTemporaryDir dir;
    QImage page(60, 115, QImage::Format_RGB32);
    page.fill(Qt::white);
    const sheet::TSheetWriter::TSource source{QString::fromUtf8("/v/a;b=c %25 \"q\" 映画.mkv"),
                                              123456789012, 1700000000123};
    using TFormat = sheet::TSheetWriter::TFormat;
    for (TFormat format : {TFormat::Jpeg, TFormat::Png, TFormat::Webp}) {
        const QString path = dir.filePath("sheet." + sheet::TSheetWriter::Extension(format));
        sheet::TSheetWriter::Write(page, path, format, 80, source);
        const auto mark = sheet::TSheetWriter::ReadMark(path);
        ASSERT_TRUE(mark) << qPrintable(path);
        EXPECT_EQ(*mark, source) << qPrintable(path);
        sheet::TSheetWriter::Write(page, path, format, 80);
        const auto bare = sheet::TSheetWriter::ReadMark(path);
        ASSERT_TRUE(bare) << qPrintable(path);
        EXPECT_FALSE(bare->Known()) << qPrintable(path);
    }
}

// The picture in the file whose name is `bytes`, whatever they are.
QImage ReadRawImage(const QByteArray &bytes)
{
    QFile file;
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return QImage::fromData(file.readAll());
}

// Removes `path` and all below it, whatever bytes the names hold (Qt's own
// removal cannot name them).
void RemoveAll(const QString &path)
{
    struct stat st {
    };
    if (sheet::TFileName::Lstat(path, st) && S_ISDIR(st.st_mode))
        for (const QString &name : sheet::TFileName::Entries(path))
            RemoveAll(path + '/' + name);
    ::remove(sheet::TFileName::Encode(path).constData());
}

// Names that are not UTF-8 (Latin-1 bytes, made with raw bytes) are opened,
// named one by one or found by -r, get their sheet at the name of the same
// bytes, are shown escaped ("ls -b": octal bytes, C escapes of control
// characters, on one line) and written to the report reversibly.
TEST_F(SheetLibraryTest, NamesThatAreNotUtf8GetTheirSheets)
{
    const QByteArray root = QFile::encodeName(dir.path());
    const auto cleanUp = qScopeGuard([&] { RemoveAll(dir.path()); });
    ASSERT_EQ(::mkdir(root + "/lib", 0777), 0);
    ASSERT_EQ(::mkdir(root + "/lib/d\xE9j\xE0", 0777), 0);
    const auto place = [&](const QByteArray &name, int first) {
        ASSERT_EQ(::rename(QFile::encodeName(WriteClip(Path("tmp.avi"), 50, 10, first)),
                           root + "/" + name),
                  0);
    };
    place("caf\xE9.avi", 0);
    place("lib/d\xE9j\xE0/f\xEAte.avi", 3);
    place("lib/new\nline\x01.avi", 5);

    // Named on the command line, through the shell as a user types it.
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.start("sh", {"-c", "exec \"$0\" sheet --report r.json \"$(printf 'caf\\351.avi')\"",
                       QCoreApplication::applicationDirPath() + "/../vostrel"});
    ASSERT_TRUE(shell.waitForFinished(300000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    EXPECT_EQ(shell.exitCode(), 0) << qPrintable(out + shell.readAllStandardError());
    EXPECT_TRUE(out.contains("caf\\351.avi: sheet written to " + dir.path() + "/caf\\351.avi.jpg"))
        << qPrintable(out);
    const QImage sheet = ReadRawImage(root + "/caf\xE9.avi.jpg");
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(Near(TileColour(sheet, 9), SampleVideo::SpanColour(9)));
    // The report holds each byte that is not UTF-8 as the lone surrogate
    // U+DC00 + byte: read back, the name gives the same bytes.
    const QByteArray json = testsupport::readFile(Path("r.json"));
    EXPECT_TRUE(json.contains("caf\\udce9.avi")) << json.constData();
    const QJsonObject record = QJsonDocument::fromJson(json).object()["videos"][0].toObject();
    EXPECT_EQ(sheet::TFileName::Encode(record["input"].toString()), "caf\xE9.avi");
    EXPECT_EQ(sheet::TFileName::Encode(record["output"].toString()), root + "/caf\xE9.avi.jpg");

    // Found by -r, in a folder of such a name, and kept in it under -o.
    const TRun walked = RunSheet({"-r", Path("lib"), "-o", Path("out")});
    EXPECT_EQ(walked.status, 0) << qPrintable(walked.out + walked.err);
    EXPECT_EQ(walked.out.count("sheet written to"), 2) << qPrintable(walked.out);
    EXPECT_TRUE(walked.out.contains(Path("lib/d\\351j\\340/f\\352te.avi: sheet written to ")))
        << qPrintable(walked.out);
    EXPECT_TRUE(walked.out.contains(Path("lib/new\\nline\\001.avi: sheet written to ")))
        << qPrintable(walked.out);
    EXPECT_FALSE(walked.out.contains("\x01")) << qPrintable(walked.out);
    const QImage kept = ReadRawImage(root + "/out/d\xE9j\xE0/f\xEAte.avi.jpg");
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(Near(TileColour(kept, 0), SampleVideo::SpanColour(3)));
}

TEST(FileName, BytesComeBackAndAreShownOnOneLine)
{
    using sheet::TFileName;
    struct TCase {
        QByteArray bytes;
        const char *shown;
        bool escaped;
    } const cases[] = {
        {"plain/clip.mp4", "plain/clip.mp4", false},
        {"\xE6\x98\xA0\xE7\x94\xBB.mkv", "\xE6\x98\xA0\xE7\x94\xBB.mkv", false},
        {"caf\xE9.mp4", "caf\\351.mp4", true},
        {"over\xC0\xAFlong", "over\\300\\257long", true},            // an overlong "/"
        {"sur\xED\xA0\x80rogate", "sur\\355\\240\\200rogate", true}, // an encoded surrogate
        {"cut\xE6\x98", "cut\\346\\230", true},
        {"two\nlines\t\x1B[31m", "two\\nlines\\t\\033[31m", false},
    };
    for (const TCase &c : cases) {
        const QString name = TFileName::Decode(c.bytes);
        EXPECT_EQ(TFileName::Encode(name), c.bytes) << c.shown;
        EXPECT_EQ(TFileName::Shown(name), QString::fromUtf8(c.shown));
        EXPECT_EQ(TFileName::Escaped(name), c.escaped) << c.shown;
    }
}

// How many tiles of a sheet of the default grid are black in the red
// top-left quadrant of the picture.
int BlackTiles(const QString &sheetPath)
{
    const QImage sheet(sheetPath);
    int black = 0;
    for (int slot = 0; slot < TContactSheet::SlotCount; ++slot)
        black += qGray(TilePoint(sheet, slot, 180, 100).rgb()) < 40 ? 1 : 0;
    return black;
}

// Under --skip-blank no tile is black where the video has pictures: a clip
// black in the middle 40 % of each tenth, where the plain sheet looks (a
// picture is found near each centre), and one black for its first 30 % and
// its last 10 % (a leader, the end of the credits: the spans are laid over the
// part with pictures).
TEST_F(SheetLibraryTest, SkipBlankFindsPicturesWhereThePlainSheetShowsBlack)
{
    const struct {
        const char *name;
        int frames, blackEvery, blackLength, blackLead, blackTail;
        int plainBlack;
    } cases[] = {{"dark.avi", 200, 20, 8, 0, 0, 10}, {"lead.avi", 250, 0, 0, 75, 25, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SampleVideoFormat format;
        format.frames = c.frames;
        format.blackEvery = c.blackEvery;
        format.blackLength = c.blackLength;
        format.blackLead = c.blackLead;
        format.blackTail = c.blackTail;
        SampleVideo::Write(Path(c.name), format);
        const TRun plain = RunSheet({"--no-logo", "-o", Path("plain"), Path(c.name)});
        ASSERT_EQ(plain.status, 0) << qPrintable(plain.out + plain.err);
        EXPECT_EQ(BlackTiles(Path("plain/") + c.name + ".jpg"), c.plainBlack);
        const TRun run = RunSheet({"--no-logo", "--skip-blank", "--timestamps", Path(c.name)});
        ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
        EXPECT_EQ(BlackTiles(Path(c.name) + ".jpg"), 0);
    }
}

// Of frames that are not poor, a sharp one beats the same picture blurred (in
// motion, fading) and one in colour beats the same picture in grey.
TEST(FrameLook, DetailAndColoursRankTheFrames)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white, Qt::black};
    QImage varied(320, 180, QImage::Format_RGB32);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            varied.setPixelColor(x, y, colours[(x / 10 + y / 10) % 6]);
    const QImage blurred = varied.scaled(16, 9, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const sheet::TFrameLook sharp(varied), soft(blurred),
        grey(varied.convertToFormat(QImage::Format_Grayscale8));
    EXPECT_GT(sharp.Detail(), 2 * soft.Detail());
    EXPECT_GT(sharp.Variety(), grey.Variety());
    EXPECT_GT(sharp.Score(), soft.Score());
    EXPECT_GT(sharp.Score(), grey.Score());
}

// --count N takes N frames over as many pages of the grid as they fill, and
// --interval T a frame every T: 15 frames of a clip in 15 spans give a page of
// spans 0 to 9 and a second of spans 10 to 14 and five white tiles.
TEST_F(SheetLibraryTest, CountAndIntervalPageTheFrames)
{
    const QString clip = WriteClip(Path("long.avi"), 150, 15);
    for (const QStringList &options :
         {QStringList{"--count", "15"}, QStringList{"--interval", "0.4"}}) {
        SCOPED_TRACE(qPrintable(options.join(' ')));
        const TRun run = RunSheet(options + QStringList{"--force", clip});
        ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
        ExpectTiles(Path("long.avi.jpg"), 10);
        ExpectTiles(Path("long.avi-2.jpg"), 5, 10);
        EXPECT_TRUE(sheet::TSheetWriter::ReadMark(Path("long.avi-2.jpg"))
                        ->SameVideo(*sheet::TSheetWriter::ReadMark(Path("long.avi.jpg"))));
    }
    // A second page that is no sheet of this video is left alone.
    testsupport::writeFile(Path("long.avi-2.jpg"), "mine");
    const TRun taken = RunSheet({"--force", "--count", "15", clip});
    EXPECT_EQ(taken.status, 1);
    EXPECT_TRUE(taken.out.contains("long.avi-2.jpg exists and is no sheet"))
        << qPrintable(taken.out);
    EXPECT_EQ(testsupport::readFile(Path("long.avi-2.jpg")), "mine");
}

// --vtt: a sprite of every frame and WebVTT cues whose regions of the sprite
// show the frame of their stretch, the cues covering the video end to end.
TEST_F(SheetLibraryTest, VttCuesPointAtTheirFramesInTheSprite)
{
    const QString clip = WriteClip(Path("web.avi"), 50, 10);
    const TRun run = RunSheet({"--vtt", "--count", "20", clip});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    EXPECT_FALSE(QFileInfo::exists(Path("web.avi.jpg")));
    const QImage sprite(Path("web.avi.vtt.jpg"));
    ASSERT_EQ(sprite.size(), QSize(1600, 2 * 107));
    const QStringList lines =
        QString::fromUtf8(testsupport::readFile(Path("web.avi.vtt"))).split('\n');
    ASSERT_EQ(lines.value(0), "WEBVTT");
    static const QRegularExpression cue(
        "^(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}) --> (\\d\\d:\\d\\d:\\d\\d\\.\\d{3})$");
    static const QRegularExpression region("^web\\.avi\\.vtt\\.jpg#xywh=(\\d+),(\\d+),160,107$");
    QStringList starts, ends;
    int frame = 0;
    for (int n = 0; n + 1 < lines.size(); ++n) {
        const auto times = cue.match(lines[n]);
        if (!times.hasMatch())
            continue;
        starts << times.captured(1);
        ends << times.captured(2);
        const auto xywh = region.match(lines[n + 1]);
        ASSERT_TRUE(xywh.hasMatch()) << qPrintable(lines[n + 1]);
        const QPoint centre(xywh.captured(1).toInt() + 80, xywh.captured(2).toInt() + 53);
        const int span = frame / 2; // two frames a span
        EXPECT_TRUE(Near(MeanColour(sprite, centre), SampleVideo::SpanColour(span)))
            << frame << " at " << centre.x() << "," << centre.y();
        ++frame;
    }
    ASSERT_EQ(starts.size(), 20);
    EXPECT_EQ(starts.first(), "00:00:00.000");
    EXPECT_EQ(ends.last(), "00:00:02.000");
    for (int k = 1; k < 20; ++k)
        EXPECT_EQ(starts[k], ends[k - 1]) << k;
}

TEST(SheetAnnotation, TimestampFormats)
{
    const qint64 ms = 3723042; // 1:02:03.042
    const struct {
        const char *format;
        const char *text;
    } cases[] = {{"", "1:02:03"},
                 {"%T", "01:02:03"},
                 {"%h:%M:%S.%f", "1:02:03.042"},
                 {"%m min %S s", "62 min 03 s"},
                 {"%s s", "3723 s"},
                 {"100%%", "100%"}};
    for (const auto &c : cases)
        EXPECT_EQ(sheet::TSheetAnnotation::Clock(ms, c.format), c.text) << c.format;
    EXPECT_TRUE(sheet::TSheetAnnotation::ValidClockFormat("%H:%M:%S.%f"));
    EXPECT_FALSE(sheet::TSheetAnnotation::ValidClockFormat("%Y"));
    EXPECT_FALSE(sheet::TSheetAnnotation::ValidClockFormat("50%"));
}

// The files below `folder`, relative to it, sorted.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The README's recipe: three processes given --shard 1/3, 2/3 and 3/3 over
// one recursive library through GNU parallel take every video once and write
// the sheets a single run writes, under the same names (videos of one name in
// several folders included); a re-run skips what is there.
TEST_F(SheetLibraryTest, ShardsThroughParallelGiveEverySheetOnceUnderTheSameNames)
{
    QStringList names;
    for (int n = 0; n < 12; ++n) {
        const QString folder = Path(QStringLiteral("lib/%1").arg(n % 3));
        QDir().mkpath(folder);
        names << WriteClip(folder + QStringLiteral("/clip%1.avi").arg(n / 3), 10, 10);
    }
    testsupport::writeFile(Path("lib/readme.txt"), "not a video");
    const QString vostrel = QCoreApplication::applicationDirPath() + "/../vostrel";
    QProcess parallel;
    parallel.start("parallel", {"--will-cite", "-j3", vostrel, "sheet", "-r", "-q", "-o",
                                Path("shards"), "--shard", "{}/3", "--report", Path("r{}.json"),
                                Path("lib"), ":::", "1", "2", "3"});
    ASSERT_TRUE(parallel.waitForFinished(300000));
    ASSERT_EQ(parallel.exitCode(), 0) << parallel.readAllStandardError().constData();
    QStringList seen;
    for (int shard = 1; shard <= 3; ++shard) {
        const QJsonArray videos =
            QJsonDocument::fromJson(
                testsupport::readFile(Path(QStringLiteral("r%1.json").arg(shard))))
                .object()["videos"]
                .toArray();
        for (const auto &video : videos) {
            EXPECT_EQ(video.toObject()["status"].toString(), "written");
            seen << video.toObject()["input"].toString();
        }
    }
    seen.sort();
    names.sort();
    EXPECT_EQ(seen, names);

    const TRun single = RunSheet({"-r", "-q", "-o", Path("single"), Path("lib")});
    ASSERT_EQ(single.status, 0) << qPrintable(single.out + single.err);
    EXPECT_EQ(FilesBelow(Path("shards")).size(), 12);
    EXPECT_EQ(FilesBelow(Path("shards")), FilesBelow(Path("single")));

    const TRun again = RunSheet({"-r", "--shard", "2/3", "-o", Path("shards"), Path("lib")});
    EXPECT_EQ(again.status, 0);
    EXPECT_FALSE(again.out.contains("written")) << qPrintable(again.out);
}

} // namespace
