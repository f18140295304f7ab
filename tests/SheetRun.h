#pragma once
// What the tests of "vostrel sheet" share: the program run on arguments, clips
// whose frames are flat colours, one colour per tenth of the clip (so each
// tile of a sheet tells which part of the video it was taken from), and
// checks of the tiles of a sheet.
#include "TestSupport.h"
#include "sheet/TContactSheet.h"
#include "support/SampleVideo.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sheettest
{

using sheet::TContactSheet;
using support::SampleVideo;
using support::SampleVideoFormat;

struct TRun {
    int status = -1;
    QString out;
    QString err;
};

inline TRun RunProgram(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + "/../vostrel", arguments);
    program.write(input);
    program.closeWriteChannel();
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

inline TRun RunSheet(const QStringList &arguments, const QByteArray &input = {})
{
    return RunProgram(QStringList{"sheet"} + arguments, input);
}

inline QString WriteClip(const QString &path, int frames, int spans, int firstSpan = 0)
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
inline QColor MeanColour(const QImage &image, QPoint centre)
{
    int r = 0, g = 0, b = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor c = image.pixelColor(centre + QPoint(dx, dy));
            r += c.red(), g += c.green(), b += c.blue();
        }
    return QColor(r / 81, g / 81, b / 81);
}

inline bool Near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
           std::abs(a.blue() - b.blue()) < tolerance;
}

// Mean colour around point (x, y) of slot `slot`'s tile (in work-picture
// pixels) on a sheet of the default grid.
inline QColor TilePoint(const QImage &sheet, int slot, int x, int y)
{
    const QPoint tile = TContactSheet::TilePosition(slot);
    // The tool's pages scale the tiles alike both ways (a text logo's rows are
    // a band below them).
    const double scale = double(sheet.width()) / TContactSheet::WorkWidth;
    return MeanColour(sheet, QPoint(int((tile.x() + x) * scale), int((tile.y() + y) * scale)));
}

// Colour in the middle of slot `slot` of a text-logo sheet made of 720 x 480 captures.
inline QColor TileColour(const QImage &sheet, int slot)
{
    return TilePoint(sheet, slot, 360, 240);
}

// Checks that slots 0 .. n-1 show span colours first .. first+n-1 and the rest are white.
inline void ExpectTiles(const QString &sheetPath, int n, int first = 0)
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

} // namespace sheettest
