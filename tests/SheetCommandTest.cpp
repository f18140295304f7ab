// "vostrel sheet": the program itself is run on generated clips whose frames
// are flat colours, one colour per tenth of the clip, so each tile of a sheet
// tells which part of the video it was taken from.
#include "SheetRun.h"
#include "TestSupport.h"
#include "platform/graphics/TColor.h"
#include "platform/jpeg/JpegEncoder.h"
#include "sheet/TContactSheet.h"
#include "sheet/TSheetCommandLine.h"
#include "sheet/TSheetInputs.h"
#include "sheet/TSheetProgress.h"
#include "sheet/TSheetWriter.h"
#include "support/SampleVideo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using sheet::TContactSheet;
using support::SampleVideo;
using support::SampleVideoFormat;

namespace
{

using namespace sheettest;

TEST_F(SheetCommandTest, TilesFollowTheVideoAndAShortVideoLeavesWhiteTiles)
{
    const QString ten = WriteClip(Path("ten.avi"), 100, 10);
    const QString four = WriteClip(Path("four.avi"), 4, 4); // one colour a frame
    const TRun run = RunSheet({"-j", "2", "-o", Path("out"), ten, four});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    ExpectTiles(Path("out/ten.avi.jpg"), 10);
    ExpectTiles(Path("out/four.avi.jpg"), 4);
    EXPECT_TRUE(run.out.contains("four.avi: sheet written to " + Path("out/four.avi.jpg")))
        << qPrintable(run.out);
}

TEST_F(SheetCommandTest, AnamorphicVideoShowsItsAspectAndKeepsCapturesAtItsCodedSize)
{
    SampleVideoFormat format;
    format.frames = 50;
    format.spans = 10;
    format.sarNum = 32; // 720 x 480 shown at 16:9
    format.sarDen = 27;
    SampleVideo::Write(Path("wide.avi"), format);
    const TRun run =
        RunSheet({"--no-logo", "--no-credit", "--keep-captures", Path("caps"), Path("wide.avi")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    // The sheet shows the picture at 16:9: 853 x 480 reduced to 720 x 405.
    const QImage sheet(Path("wide.avi.jpg"));
    ASSERT_EQ(sheet.size(), QSize(600, 1150));
    for (int slot = 0; slot < TContactSheet::SlotCount; ++slot) {
        EXPECT_TRUE(Near(TilePoint(sheet, slot, 700, 380), SampleVideo::SpanColour(slot))) << slot;
        EXPECT_TRUE(Near(TilePoint(sheet, slot, 360, 430), Qt::white)) << slot;
    }

    // Named as captures are, sorting in the order they were taken.
    QStringList names = QDir(Path("caps")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 10) << qPrintable(names.join(' '));
    static const QRegularExpression captureName("^111111\\d{12}(_\\d\\d)?\\.bmp$");
    for (int k = 0; k < names.size(); ++k) {
        EXPECT_TRUE(captureName.match(names[k]).hasMatch()) << qPrintable(names[k]);
        const QImage capture(Path("caps/" + names[k]));
        EXPECT_EQ(capture.size(), QSize(720, 480)) << qPrintable(names[k]);
        EXPECT_TRUE(Near(MeanColour(capture, QPoint(360, 240)), SampleVideo::SpanColour(k)))
            << qPrintable(names[k]);
    }
}

TEST_F(SheetCommandTest, BadInputFailsAloneAndExistingSheetsStayWithoutForce)
{
    const QString good = WriteClip(Path("good.avi"), 50, 10);
    const QString old = WriteClip(Path("old.avi"), 50, 10);
    testsupport::writeFile(Path("old.avi.jpg"), "earlier picture");
    testsupport::writeFile(Path("notes.txt"), "not a video\n");
    testsupport::makeFifo(Path("pipe.avi"));
    const TRun run =
        RunSheet({"-j", "2", Path("missing.avi"), Path("notes.txt"), Path("pipe.avi"), good, old});
    EXPECT_EQ(run.status, 1) << qPrintable(run.out + run.err);
    ExpectTiles(Path("good.avi.jpg"), 10);
    EXPECT_EQ(testsupport::readFile(Path("old.avi.jpg")), "earlier picture");
    for (const QString &line : {Path("missing.avi") + ": failed: no such file",
                                Path("notes.txt") + ": failed: cannot read it as a video",
                                Path("pipe.avi") + ": failed: not a regular file",
                                Path("old.avi") + ": skipped: " + Path("old.avi.jpg") + " exists"})
        EXPECT_TRUE(run.out.contains(line)) << qPrintable(line) << "\n" << qPrintable(run.out);
    EXPECT_FALSE(QFileInfo::exists(Path("notes.txt.jpg")));

    // --force replaces a sheet this tool wrote, never another file of its name.
    const TRun forced = RunSheet({"--force", old, good});
    EXPECT_EQ(forced.status, 1) << qPrintable(forced.out + forced.err);
    EXPECT_EQ(testsupport::readFile(Path("old.avi.jpg")), "earlier picture");
    EXPECT_TRUE(forced.out.contains(old + ": failed: " + Path("old.avi.jpg") +
                                    " exists and is no sheet this tool wrote"))
        << qPrintable(forced.out);
    EXPECT_TRUE(forced.out.contains(good + ": sheet written to")) << qPrintable(forced.out);
    ExpectTiles(Path("good.avi.jpg"), 10);
}

// Sheets are named after the whole file name: a phone's photo IMG_1234.JPG
// beside its video IMG_1234.MOV (one name on a card that ignores case) and
// clip.mkv beside clip.mp4 all keep their own files.
TEST_F(SheetCommandTest, SheetNamesNeverMeetTheUsersFiles)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::magenta);
    ASSERT_TRUE(photo.save(Path("IMG_1234.JPG"), "JPEG"));
    const QByteArray photoBytes = testsupport::readFile(Path("IMG_1234.JPG"));
    QDir().mkpath(Path("a"));
    const QString video = WriteClip(Path("IMG_1234.MOV"), 50, 10);
    const QString mkv = WriteClip(Path("a/clip.mkv"), 50, 10);
    const QString mp4 = WriteClip(Path("a/clip.mp4"), 50, 10, 3);
    const TRun run = RunSheet({"--force", video, mkv, mp4});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    EXPECT_EQ(testsupport::readFile(Path("IMG_1234.JPG")), photoBytes);
    ExpectTiles(Path("IMG_1234.MOV.jpg"), 10);
    ExpectTiles(Path("a/clip.mkv.jpg"), 10);
    ExpectTiles(Path("a/clip.mp4.jpg"), 10, 3);
    // Names that differ only in case are two files on a disk that tells them
    // apart (as this one does), and both get their sheet.
    const QString upper = WriteClip(Path("a/Case.avi"), 50, 10);
    const QString lower = WriteClip(Path("a/case.avi"), 50, 10, 3);
    const TRun cased = RunSheet({upper, lower});
    ASSERT_EQ(cased.status, 0) << qPrintable(cased.out + cased.err);
    ExpectTiles(Path("a/Case.avi.jpg"), 10);
    ExpectTiles(Path("a/case.avi.jpg"), 10, 3);
    // Sent into one folder they still do not meet.
    const TRun out = RunSheet({"-o", Path("out"), mkv, mp4});
    ASSERT_EQ(out.status, 0) << qPrintable(out.out + out.err);
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files),
              QStringList({"clip.mkv.jpg", "clip.mp4.jpg"}));
}

// A symbolic link at a sheet's name, leading nowhere yet or to another file,
// is never written through: the name counts as taken, with or without
// --force. The writer itself replaces a link at its target, never the file
// behind it.
TEST_F(SheetCommandTest, LinksAtASheetsNameAreNeverFollowed)
{
    const QString clip = WriteClip(Path("clip.avi"), 50, 10);
    ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
    const QString victim = Path("elsewhere/victim.jpg");
    ASSERT_TRUE(QFile::link(victim, Path("clip.avi.jpg")));
    const TRun run = RunSheet({clip});
    EXPECT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    EXPECT_TRUE(run.out.contains(clip + ": skipped: " + Path("clip.avi.jpg") + " exists"))
        << qPrintable(run.out);
    const TRun forced = RunSheet({"--force", clip});
    EXPECT_EQ(forced.status, 1) << qPrintable(forced.out + forced.err);
    EXPECT_TRUE(forced.out.contains(" exists and is no sheet this tool wrote"))
        << qPrintable(forced.out);
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo(Path("clip.avi.jpg")).isSymLink());

    QImage page(60, 115, QImage::Format_RGB32);
    page.fill(Qt::white);
    sheet::TSheetWriter::Write(page, Path("clip.avi.jpg"), sheet::TSheetWriter::TFormat::Jpeg, 90);
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo(Path("clip.avi.jpg")).isSymLink());
    EXPECT_TRUE(sheet::TSheetWriter::HasMark(Path("clip.avi.jpg")));
    // Nothing but the videos, the sheet and the other folder is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"clip.avi", "clip.avi.jpg", "elsewhere"}));
}

// Files that are no video say what they are: an empty file is "empty", a DVD
// title's information file stands for its title (its disc's name, nothing on
// standard error from a DVD library).
TEST_F(SheetCommandTest, EmptyFilesAndInformationFilesSayWhatTheyAre)
{
    testsupport::writeFile(Path("empty.mp4"), "");
    QDir().mkpath(Path("DISC/VIDEO_TS"));
    WriteClip(Path("DISC/VIDEO_TS/VTS_01_1.VOB"), 50, 10);
    WriteClip(Path("DISC/VIDEO_TS/VTS_02_1.VOB"), 50, 10, 3);
    testsupport::writeFile(Path("DISC/VIDEO_TS/VTS_02_0.IFO"),
                           QByteArray("DVDVIDEO-VTS") + QByteArray(2036, '\0'));
    const TRun run = RunSheet({Path("empty.mp4"), Path("DISC/VIDEO_TS/VTS_02_0.IFO")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith(Path("empty.mp4") + ": failed: empty file\n"))
        << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("VTS_02_0.IFO title 2: sheet written to")) << qPrintable(run.out);
    // Nothing on standard error but the tool's own progress lines (and what
    // the system itself may say): no DVD library's notices.
    for (const QString &line : run.err.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(Path("")) || line.startsWith("[") ||
                    !line.contains("dvd", Qt::CaseInsensitive))
            << qPrintable(line);
    ExpectTiles(Path("DISC_title02.jpg"), 10, 3);
    EXPECT_FALSE(QFileInfo::exists(Path("DISC_title01.jpg")));
}

// The same for the captures --keep-captures writes: links, leading nowhere,
// at every capture name of the run's time (one a second, for longer than a
// run may take) are replaced, never written through.
TEST_F(SheetCommandTest, LinksAtCaptureNamesAreNeverFollowed)
{
    const QString clip = WriteClip(Path("clip.avi"), 50, 10);
    ASSERT_TRUE(QDir().mkpath(Path("caps")) && QDir().mkpath(Path("elsewhere")));
    const QDateTime start = QDateTime::currentDateTime();
    for (int second = 0; second < 400; ++second) {
        const QString name = "111111" + start.addSecs(second).toString("yyMMddHHmmss");
        ASSERT_TRUE(QFile::link(Path("elsewhere/" + name + ".bmp"), Path("caps/" + name + ".bmp")));
    }
    const TRun run = RunSheet({"--keep-captures", Path("caps"), clip});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    EXPECT_TRUE(QDir(Path("elsewhere")).isEmpty());
    const QFileInfoList captures = QDir(Path("caps")).entryInfoList(QDir::Files | QDir::NoSymLinks);
    ASSERT_EQ(captures.size(), 10);
    for (const QFileInfo &capture : captures)
        EXPECT_EQ(QImage(capture.filePath()).size(), QSize(720, 480))
            << qPrintable(capture.fileName());
}

TEST_F(SheetCommandTest, DvdFolderGivesEveryTitleLongestFirstAcrossItsFiles)
{
    QDir().mkpath(Path("DISC/VIDEO_TS"));
    WriteClip(Path("DISC/VIDEO_TS/VTS_01_0.VOB"), 25, 1, 9); // the title set's menu
    WriteClip(Path("DISC/VIDEO_TS/VTS_01_1.VOB"), 50, 10);
    // Title 2 runs through two files, five spans in each.
    WriteClip(Path("DISC/VIDEO_TS/VTS_02_1.VOB"), 100, 5, 0);
    WriteClip(Path("DISC/VIDEO_TS/VTS_02_2.VOB"), 100, 5, 5);
    const TRun run = RunSheet({Path("DISC")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    ExpectTiles(Path("DISC_title02.jpg"), 10);
    ExpectTiles(Path("DISC_title01.jpg"), 10);
    EXPECT_LT(run.out.indexOf("title 2:"), run.out.indexOf("title 1:")) << qPrintable(run.out);

    const TRun one = RunSheet({"--title", "1", "-o", Path("one"), Path("DISC/VIDEO_TS")});
    ASSERT_EQ(one.status, 0) << qPrintable(one.out + one.err);
    EXPECT_EQ(QDir(Path("one")).entryList(QDir::Files), QStringList{"DISC_title01.jpg"});
}

TEST_F(SheetCommandTest, HelpAndUsageErrors)
{
    const TRun help = RunSheet({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--keep-captures", "--logo-color", "--force", "--title", "-j"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    const TRun programHelp = RunProgram({"--help"});
    EXPECT_EQ(programHelp.status, 0);
    EXPECT_TRUE(programHelp.out.contains("sheet [options] VIDEO..."))
        << qPrintable(programHelp.out);

    struct TCase {
        QStringList arguments;
        const char *message;
    } const cases[] = {
        {{}, "no video given"},
        {{"-j", "0", "x.avi"}, "-j"},
        {{"--logo-color", "notacolour", "x.avi"}, "--logo-color"},
        {{"--logo-bmp", "a.bmp", "--logo-text", "x", "x.avi"}, "--logo-bmp"},
        {{"--bogus", "x.avi"}, "bogus"},
        {{"--count", "5", "--interval", "2", "x.avi"}, "--interval cannot be combined"},
        {{"--timestamp-format", "%Y", "x.avi"}, "--timestamp-format"},
        {{"--interval", "0", "x.avi"}, "--interval"},
    };
    for (const TCase &c : cases) {
        const TRun run = RunSheet(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(run.err);
    }
}

// A PAL picture (720 x 576) is reduced into its 720 x 540 tile: the black
// stripe in its bottom rows shows on every tile.
TEST_F(SheetCommandTest, PalFramesKeepTheirBottomRows)
{
    SampleVideoFormat format;
    format.width = 720;
    format.height = 576;
    format.frames = 50;
    format.spans = 10;
    format.stripeRows = 40;
    SampleVideo::Write(Path("pal.avi"), format);
    const TRun run = RunSheet({"--no-logo", "--no-credit", Path("pal.avi")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    const QImage sheet(Path("pal.avi.jpg"));
    for (int slot = 0; slot < TContactSheet::SlotCount; ++slot) {
        const QColor middle = TilePoint(sheet, slot, 300, 300);
        const QColor bottom = TilePoint(sheet, slot, 300, 522);
        EXPECT_TRUE(Near(middle, SampleVideo::SpanColour(slot), 48))
            << slot << qPrintable(middle.name());
        EXPECT_TRUE(Near(bottom, Qt::black)) << slot << qPrintable(bottom.name());
    }
}

// A clip recorded turned (rotation metadata) is shown upright: 720 x 480
// turned a quarter is 480 x 720, drawn 360 x 540 in its tile.
TEST_F(SheetCommandTest, RotatedVideoIsShownTurned)
{
    SampleVideoFormat format;
    format.frames = 50;
    format.spans = 10;
    format.rotation = 90;
    format.container = "mp4";
    SampleVideo::Write(Path("phone.mp4"), format);
    const TRun run = RunSheet({"--no-logo", "--no-credit", Path("phone.mp4")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    const QImage sheet(Path("phone.mp4.jpg"));
    for (int slot : {0, 9}) {
        EXPECT_TRUE(Near(TilePoint(sheet, slot, 300, 500), SampleVideo::SpanColour(slot))) << slot;
        EXPECT_TRUE(Near(TilePoint(sheet, slot, 500, 200), Qt::white)) << slot;
    }
}

// The sheet the command line makes by default is the window's sheet of the
// same frames: pixel for pixel, through the same encoder, plus its mark.
// The window's sheet, but at the tiles' exact aspect: its page is not
// stretched by the text logo's rows.
TEST_F(SheetCommandTest, DefaultSheetIsTheWindowsSheetAtExactAspect)
{
    const QString clip = WriteClip(Path("same.avi"), 50, 10);
    const TRun run = RunSheet({"--keep-captures", Path("caps"), clip});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    QList<QImage> captures;
    for (const QString &name : QDir(Path("caps")).entryList(QDir::Files, QDir::Name))
        captures << QImage(Path("caps/" + name));
    ASSERT_EQ(captures.size(), 10);
    TContactSheet window;
    TContactSheet::TSettings settings;
    settings.LogoText = QString::fromLatin1(TContactSheet::kInitialLogoText);
    settings.LogoColor = platform::ToQColor(platform::clWindowText);
    TContactSheet::TLayout exact;
    exact.ExactAspect = true;
    platform::JpegEncoder(TContactSheet::JpegQuality)
        .save(window.MakePage(captures, settings, exact), Path("window.jpg"));
    QByteArray ours = testsupport::readFile(Path("same.avi.jpg"));
    // The mark's comment segment, naming the video.
    const qsizetype at = ours.indexOf("\xFF\xFE");
    ASSERT_GE(at, 0);
    const int length = (uchar(ours[at + 2]) << 8) | uchar(ours[at + 3]);
    EXPECT_TRUE(ours.mid(at + 4, length - 2)
                    .startsWith(QByteArray(sheet::TSheetWriter::kMark) +
                                "\nvideo=" + QFileInfo(clip).absoluteFilePath().toUtf8()));
    ours.remove(at, 2 + length);
    EXPECT_EQ(ours, testsupport::readFile(Path("window.jpg")));
    EXPECT_TRUE(sheet::TSheetWriter::HasMark(Path("same.avi.jpg")));
    EXPECT_FALSE(sheet::TSheetWriter::HasMark(Path("window.jpg")));
}

// A grid asked for is filled in reading order, one span a tile.
TEST_F(SheetCommandTest, GridOfThreeByFourInReadingOrder)
{
    const QString clip = WriteClip(Path("twelve.avi"), 120, 12);
    const TRun run = RunSheet(
        {"--grid", "3x4", "--width", "900", "--format", "png", "--no-logo", "--no-credit", clip});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    const QImage sheet(Path("twelve.avi.png"));
    TContactSheet::TLayout layout{3, 4, 900, true, false, false};
    ASSERT_EQ(sheet.size(), TContactSheet::PageSize(TContactSheet::TLogoKind::lkText, layout));
    const double sx = double(sheet.width()) / (3 * TContactSheet::TileWidth);
    const double sy = double(sheet.height()) / (4 * TContactSheet::TileHeight);
    for (int k = 0; k < 12; ++k) {
        const QPoint tile(k % 3 * TContactSheet::TileWidth, k / 3 * TContactSheet::TileHeight);
        const QColor got =
            MeanColour(sheet, QPoint(int((tile.x() + 360) * sx), int((tile.y() + 240) * sy)));
        EXPECT_TRUE(Near(got, SampleVideo::SpanColour(k))) << k << qPrintable(got.name());
    }
    EXPECT_TRUE(sheet::TSheetWriter::HasMark(Path("twelve.avi.png")));
    const TRun webp = RunSheet({"--format", "webp", "--quality", "50", "--header", clip});
    ASSERT_EQ(webp.status, 0) << qPrintable(webp.out + webp.err);
    EXPECT_TRUE(sheet::TSheetWriter::HasMark(Path("twelve.avi.webp")));
}

// Names read from standard input, NUL-ended (one with a line break in it),
// and a report whose records match what happened.
TEST_F(SheetCommandTest, FilesFromStandardInputAndTheReport)
{
    const QString odd = WriteClip(Path("two\nlines.avi"), 50, 10);
    const QString skipped = WriteClip(Path("old.avi"), 50, 10);
    testsupport::writeFile(Path("old.avi.jpg"), "kept");
    const QByteArray list = odd.toLocal8Bit() + '\0' + skipped.toLocal8Bit() + '\0' +
                            Path("gone.avi").toLocal8Bit() + '\0';
    const TRun run = RunSheet({"--files-from", "-", "-0", "--report", Path("report.json")}, list);
    EXPECT_EQ(run.status, 1) << qPrintable(run.out + run.err);
    ExpectTiles(odd + ".jpg", 10);
    QJsonParseError error{};
    const QJsonDocument report =
        QJsonDocument::fromJson(testsupport::readFile(Path("report.json")), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
    const QJsonArray videos = report.object()["videos"].toArray();
    ASSERT_EQ(videos.size(), 3);
    struct TWant {
        QString input, status, output;
    } const want[] = {{odd, "written", odd + ".jpg"},
                      {skipped, "skipped", skipped + ".jpg"},
                      {Path("gone.avi"), "failed", ""}};
    for (int n = 0; n < 3; ++n) {
        const QJsonObject record = videos[n].toObject();
        EXPECT_EQ(record["input"].toString(), want[n].input);
        EXPECT_EQ(record["status"].toString(), want[n].status);
        EXPECT_EQ(record["output"].toString(), want[n].output);
        EXPECT_EQ(record["reason"].isNull(), n == 0) << n;
    }
    EXPECT_NEAR(videos[0].toObject()["duration_ms"].toDouble(), 2000, 100);
    EXPECT_TRUE(videos[2].toObject()["reason"].toString().contains("no such file"));
}

// Ctrl-C ends the run at once with the report of what was done, marked
// interrupted; a record that is no sheet names no output that is not there.
TEST_F(SheetCommandTest, InterruptWritesTheReportOfWhatWasDone)
{
    testsupport::writeFile(Path("notes.txt"), "not a video\n");
    QStringList arguments{"sheet", "-j", "1", "--report", Path("r.json"), Path("notes.txt")};
    for (int n = 0; n < 6; ++n)
        arguments << WriteClip(Path(QStringLiteral("c%1.avi").arg(n)), 50, 10);
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + "/../vostrel", arguments);
    QByteArray out;
    while (!out.contains("sheet written to") && program.waitForReadyRead(300000))
        out += program.readAllStandardOutput();
    ASSERT_TRUE(out.contains("sheet written to")) << out.constData();
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(300000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGINT);
    EXPECT_TRUE(program.readAllStandardError().contains("interrupted")) << out.constData();

    const QJsonObject report =
        QJsonDocument::fromJson(testsupport::readFile(Path("r.json"))).object();
    EXPECT_TRUE(report["interrupted"].toBool());
    const QJsonArray videos = report["videos"].toArray();
    ASSERT_GE(videos.size(), 2);
    EXPECT_LT(videos.size(), 7);
    const QJsonObject notes = videos[0].toObject();
    EXPECT_EQ(notes["status"].toString(), "failed");
    EXPECT_TRUE(notes["output"].isNull()) << qPrintable(notes["output"].toString());
    for (const auto &video : videos) {
        const QJsonObject record = video.toObject();
        if (record["status"].toString() == "written") {
            EXPECT_TRUE(QFileInfo::exists(record["output"].toString()));
        }
    }
}

// Options and folders are checked before any video is opened: a usage error,
// status 2, and nothing done.
TEST_F(SheetCommandTest, MissingLogoIsAUsageErrorBeforeAnyVideo)
{
    const QString clip = WriteClip(Path("clip.avi"), 10, 10);
    const TRun run = RunSheet({"--logo-bmp", Path("nologo.bmp"), clip});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("--logo-bmp: " + Path("nologo.bmp") + " does not exist"))
        << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("opening")) << qPrintable(run.err);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("clip.avi.jpg")));

    testsupport::writeFile(Path("file"), "x");
    const TRun folder = RunSheet({"-o", Path("file/sub"), clip});
    EXPECT_EQ(folder.status, 2);
    EXPECT_TRUE(folder.err.contains("cannot make the folder")) << qPrintable(folder.err);
}

TEST(SheetCommandLine, VersionAndUnknownCommands)
{
    // The program and its sub-command both name the version.
    for (const QStringList &arguments :
         {QStringList{"--version"}, QStringList{"sheet", "--version"}}) {
        const TRun version = RunProgram(arguments);
        EXPECT_EQ(version.status, 0) << qPrintable(arguments.join(' '));
        EXPECT_EQ(version.out, "vostrel " VOSTREL_PROJECT_VERSION "\n") << qPrintable(version.out);
    }
    const TRun typo = RunProgram({"sheets", "x.avi"});
    EXPECT_EQ(typo.status, 2);
    EXPECT_TRUE(typo.err.contains("\"sheets\" is no command")) << qPrintable(typo.err);
}

TEST(SheetCommandLine, TimesWidthsAndShares)
{
    struct TTime {
        const char *text;
        qint64 ms;
    } const times[] = {{"90", 90000}, {"1.5", 1500}, {"01:30", 90000}, {"1:02:03", 3723000},
                       {"", -1},      {"1:x", -1},   {"-5", -1}};
    for (const TTime &t : times)
        EXPECT_EQ(sheet::TSheetCommandLine::ParseTime(t.text), t.ms) << t.text;

    using sheet::TSheetProgress;
    EXPECT_EQ(TSheetProgress::DisplayWidth("clip.avi"), 8);
    EXPECT_EQ(TSheetProgress::DisplayWidth(QString::fromUtf8("映画.avi")), 8);
    EXPECT_EQ(TSheetProgress::DisplayWidth(QString::fromUtf8("e\u0301")), 1);
    EXPECT_EQ(TSheetProgress::FitWidth(QString::fromUtf8("映画映画"), 5),
              QString::fromUtf8("映画"));

    // Every name falls in exactly one share, the same on every run.
    for (int n = 0; n < 200; ++n) {
        const QString name = QStringLiteral("/videos/%1.mkv").arg(n);
        int shares = 0;
        for (int k = 1; k <= 3; ++k)
            shares += sheet::TSheetInputs::InShard(name, k, 3) ? 1 : 0;
        EXPECT_EQ(shares, 1) << qPrintable(name);
    }
    EXPECT_EQ(sheet::TSheetInputs::Split("a\r\nb\n\nc", false), QStringList({"a", "b", "c"}));
}

// A file cut short whose header still promises its whole length: the frames
// are spread over what can really be read, none repeated from the end.
TEST_F(SheetCommandTest, TruncatedFileGivesItsRealFrames)
{
    SampleVideoFormat format;
    format.frames = 100;
    format.spans = 10;
    format.container = "matroska";
    SampleVideo::Write(Path("cut.mkv"), format);
    QFile file(Path("cut.mkv"));
    ASSERT_TRUE(file.resize(file.size() / 2));
    const TRun run = RunSheet({"--no-logo", "--no-credit", Path("cut.mkv")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    const QImage sheet(Path("cut.mkv.jpg"));
    QList<QColor> tiles;
    for (int slot = 0; slot < TContactSheet::SlotCount; ++slot)
        tiles << TileColour(sheet, slot);
    // The first half of the clip, in order: spans 0 to 4, two tiles each.
    for (int slot = 0; slot < TContactSheet::SlotCount; ++slot)
        EXPECT_TRUE(Near(tiles[slot], SampleVideo::SpanColour(slot / 2)))
            << slot << qPrintable(tiles[slot].name()) << qPrintable(run.out);
}

// Index of the span colour `colour` is nearest to; -1 when it is near none.
int SpanOf(QColor colour)
{
    for (int span = 0; span < 10; ++span)
        if (Near(colour, SampleVideo::SpanColour(span)))
            return span;
    return -1;
}

// Files that cannot give ten frames over their stated length: each either
// fails with its reason or shows frames spread over what can really be read,
// in order; none repeats a frame over the part it cannot show (the missing
// end of a cut file, the pause in a recording, a sound file's one picture).
TEST_F(SheetCommandTest, CutPausedAndSoundOnlyFilesNeverRepeatAFrame)
{
    const struct {
        const char *name;
        const char *container;
        const char *videoCodec;
        double keep;         // part of the file left
        const char *failure; // nullptr: a sheet of the readable part
        int gapFrames = 0;   // after frame 50, frames stamped this much later
    } cases[] = {
        {"cut.avi", "avi", "mpeg4", 0.5, nullptr},
        {"cut.vob", "vob", "mpeg2video", 0.5, nullptr},
        {"cut.ts", "mpegts", "mpeg2video", 0.5, nullptr},
        {"cut.mkv", "matroska", "mpeg4", 0.3, nullptr},
        // Its index comes last and is cut off.
        {"cut.mp4", "mp4", "mpeg4", 0.5,
         "cannot read it as a video: no index (an unfinished recording?)"},
        // Sound with a cover picture: ten copies of one image are no sheet.
        {"song.m4a", "mp4", "mjpeg", 1.0, "only a cover picture"},
        // A recording paused for 80 s: the seeks into the pause land after it.
        {"gap.mkv", "matroska", "mpeg4", 1.0, "landed at", 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SampleVideoFormat format;
        format.frames = 100;
        format.spans = 10;
        format.container = c.container;
        format.videoCodec = c.videoCodec;
        format.coverArt = QString(c.videoCodec) == "mjpeg";
        format.gapAt = 50;
        format.gapFrames = c.gapFrames;
        if (format.coverArt)
            format.audioCodec = "mp2";
        SampleVideo::Write(Path(c.name), format);
        QFile file(Path(c.name));
        ASSERT_TRUE(file.resize(qint64(file.size() * c.keep)));
        const TRun run = RunSheet({"--no-logo", "--no-credit", Path(c.name)});
        const QString sheet = Path(c.name) + ".jpg";
        if (c.failure) {
            EXPECT_EQ(run.status, 1) << qPrintable(run.out + run.err);
            EXPECT_TRUE(run.out.contains(Path(c.name) + ": failed: ") &&
                        run.out.contains(c.failure))
                << qPrintable(run.out);
            EXPECT_FALSE(QFileInfo::exists(sheet));
            continue;
        }
        ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
        const QImage image(sheet);
        QList<int> spans;
        QString seen;
        for (int slot = 0; slot < TContactSheet::SlotCount; ++slot) {
            spans << SpanOf(TileColour(image, slot));
            seen += QString::number(spans.back()) + ' ';
        }
        // In order from the start, every readable span shown, and none on
        // more tiles than ten tiles spread over more than `last` spans give it.
        const int last = spans.back();
        ASSERT_TRUE(spans.front() == 0 && last >= 2 && last <= 10 * c.keep + 1) << qPrintable(seen);
        for (int slot = 1; slot < spans.size(); ++slot)
            EXPECT_TRUE(spans[slot] == spans[slot - 1] || spans[slot] == spans[slot - 1] + 1)
                << qPrintable(seen);
        for (int span = 0; span <= last; ++span)
            EXPECT_LE(spans.count(span), (10 + last - 1) / last)
                << span << ": " << qPrintable(seen);
    }
}

// On a live terminal the progress block is rewritten in place and cut to the
// terminal's width by display columns (a CJK name takes two a character),
// with an overall "n of m done" line; under TERM=dumb the lines are plain.
TEST_F(SheetCommandTest, ProgressFitsTheTerminalAndPlainUnderDumb)
{
    const QString clip =
        WriteClip(Path(QString::fromUtf8("映画の記録映画の記録映画の記録.avi")), 25, 10);
    const auto onTerminal = [&](const char *term) {
        // A pseudo-terminal 40 columns wide, from script(1).
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TERM", term);
        env.insert("XDG_RUNTIME_DIR", dir.path()); // else Qt warns about it on the terminal
        script.setProcessEnvironment(env);
        const QString vostrel = QCoreApplication::applicationDirPath() + "/../vostrel";
        script.start("script",
                     {"-qec",
                      QStringLiteral("stty cols 40; '%1' sheet --force '%2'").arg(vostrel, clip),
                      "/dev/null"});
        EXPECT_TRUE(script.waitForFinished(300000));
        return QString::fromUtf8(script.readAllStandardOutput());
    };
    const QString live = onTerminal("xterm");
    EXPECT_TRUE(live.contains("\x1b[")) << qPrintable(live);
    EXPECT_TRUE(live.contains("1 of 1 done")) << qPrintable(live);
    static const QRegularExpression escape("\x1b\\[[0-9;]*[A-Za-z]");
    for (const QString &line : QString(live).remove(escape).split(QRegularExpression("[\r\n]"))) {
        // The result line on standard output is not cut; the block's lines are.
        if (!line.contains("sheet written to")) {
            EXPECT_LE(sheet::TSheetProgress::DisplayWidth(line), 39) << qPrintable(line);
        }
    }
    const QString dumb = onTerminal("dumb");
    EXPECT_FALSE(dumb.contains("\x1b[")) << qPrintable(dumb);
    EXPECT_TRUE(dumb.contains(clip + ": sheet written to")) << qPrintable(dumb);
}

} // namespace
