// "vostrel sheet": the program itself is run on generated clips whose frames
// are flat colours, one colour per tenth of the clip, so each tile of a sheet
// tells which part of the video it was taken from.
#include "TestSupport.h"
#include "sheet/TContactSheet.h"
#include "support/SampleVideo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using app::TContactSheet;
using platform::SampleVideo;
using platform::SampleVideoFormat;

namespace
{

struct TRun {
    int status = -1;
    QString out;
    QString err;
};

TRun RunProgram(const QStringList &arguments)
{
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + "/../vostrel", arguments);
    TRun run;
    if (!program.waitForFinished(300000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "vostrel sheet did not end: " << qPrintable(arguments.join(' '));
        return run;
    }
    run.status = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

TRun RunSheet(const QStringList &arguments)
{
    return RunProgram(QStringList{"sheet"} + arguments);
}

QString WriteClip(const QString &path, int frames, int spans, int firstSpan = 0)
{
    SampleVideoFormat format;
    format.frames = frames;
    format.spans = spans;
    format.firstSpan = firstSpan;
    if (path.endsWith(".VOB")) {
        format.container = "vob";
        format.videoCodec = "mpeg2video";
    }
    SampleVideo::Write(path, format);
    return path;
}

// Mean colour of a 9 x 9 block around `centre`.
QColor MeanColour(const QImage &image, QPoint centre)
{
    int r = 0, g = 0, b = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor c = image.pixelColor(centre + QPoint(dx, dy));
            r += c.red(), g += c.green(), b += c.blue();
        }
    return QColor(r / 81, g / 81, b / 81);
}

bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Colour in the middle of slot `slot` of a text-logo sheet made of 720 x 480 captures.
QColor TileColour(const QImage &sheet, int slot)
{
    const QPoint tile = TContactSheet::TilePosition(slot);
    const double sx = double(sheet.width()) / TContactSheet::WorkWidth;
    const double sy = double(sheet.height()) / TContactSheet::WorkHeight;
    return MeanColour(sheet, QPoint(int((tile.x() + 360) * sx), int((tile.y() + 240) * sy)));
}

// Checks that slots 0 .. n-1 show span colours first .. first+n-1 and the rest are white.
void ExpectTiles(const QString &sheetPath, int n, int first = 0)
{
    const QImage sheet(sheetPath);
    ASSERT_EQ(sheet.size(), QSize(600, 1150)) << qPrintable(sheetPath);
    for (int slot = 0; slot < TContactSheet::SlotCount; ++slot) {
        const QColor want = slot < n ? SampleVideo::SpanColour(first + slot) : QColor(Qt::white);
        const QColor got = TileColour(sheet, slot);
        EXPECT_TRUE(Near(got, want))
            << qPrintable(sheetPath) << " slot " << slot << ": " << qPrintable(got.name())
            << " for " << qPrintable(want.name());
    }
}

class SheetCommandTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
};

TEST_F(SheetCommandTest, TilesFollowTheVideoAndAShortVideoLeavesWhiteTiles)
{
    const QString ten = WriteClip(Path("ten.avi"), 100, 10);
    const QString four = WriteClip(Path("four.avi"), 4, 4); // one colour a frame
    const TRun run = RunSheet({"-j", "2", "-o", Path("out"), ten, four});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    ExpectTiles(Path("out/ten.jpg"), 10);
    ExpectTiles(Path("out/four.jpg"), 4);
    EXPECT_TRUE(run.out.contains("four.avi: sheet written to " + Path("out/four.jpg")))
        << qPrintable(run.out);
}

TEST_F(SheetCommandTest, AnamorphicVideoKeepsCapturesAtItsCodedSize)
{
    SampleVideoFormat format;
    format.frames = 50;
    format.spans = 10;
    format.sarNum = 32; // 720 x 480 shown at 16:9
    format.sarDen = 27;
    SampleVideo::Write(Path("wide.avi"), format);
    const TRun run = RunSheet({"--keep-captures", Path("caps"), Path("wide.avi")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    EXPECT_TRUE(QFileInfo::exists(Path("wide.jpg")));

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
    testsupport::writeFile(Path("old.jpg"), "earlier sheet");
    testsupport::writeFile(Path("notes.txt"), "not a video\n");
    testsupport::makeFifo(Path("pipe.avi"));
    const TRun run =
        RunSheet({"-j", "2", Path("missing.avi"), Path("notes.txt"), Path("pipe.avi"), good, old});
    EXPECT_EQ(run.status, 1) << qPrintable(run.out + run.err);
    ExpectTiles(Path("good.jpg"), 10);
    EXPECT_EQ(testsupport::readFile(Path("old.jpg")), "earlier sheet");
    for (const QString &line : {Path("missing.avi") + ": failed: no such file",
                                Path("notes.txt") + ": failed: cannot read it as a video",
                                Path("pipe.avi") + ": failed: not a regular file",
                                Path("old.avi") + ": skipped: " + Path("old.jpg") + " exists"})
        EXPECT_TRUE(run.out.contains(line)) << qPrintable(line) << "\n" << qPrintable(run.out);
    EXPECT_FALSE(QFileInfo::exists(Path("notes.jpg")));

    const TRun forced = RunSheet({"--force", old});
    EXPECT_EQ(forced.status, 0) << qPrintable(forced.out + forced.err);
    ExpectTiles(Path("old.jpg"), 10);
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
    };
    for (const TCase &c : cases) {
        const TRun run = RunSheet(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(run.err);
    }
}

} // namespace
