// The frame pipeline seen from every place a still leaves the program: a
// capture in the window, the window's sheet, a tile of "vostrel sheet" and a
// panel thumbnail, each taken from clips that ffmpeg makes as real tools do
// (a phone clip with a rotation, HDR10 and HLG HEVC, interlaced 576i MPEG-2,
// an anamorphic DVD title). Each is checked against what ffmpeg itself shows:
// the marker corner of the rotated clip, the tone-mapped reference of the
// HDR ones, no combing on a moving edge, the display aspect.
#include "platform/ffmpeg/FramePipeline.h"
#include "MediaClips.h"
#include "TestSupport.h"
#include "app/AppForms.h"
#include "imgutils/ImgKinds.h"
#include "imgutils/VideoFrame.h"
#include "platform/player/GraphEvents.h"
#include "platform/player/Player.h"
#include "sheet/TContactSheet.h"
#include "sheet/TSheetFrames.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using platform::DeinterlaceMode;
using platform::FramePipeline;

// ---- Clips made by ffmpeg -------------------------------------------------

bool RunFfmpeg(QStringList args)
{
    QProcess ffmpeg;
    args.prepend(QStringLiteral("-y"));
    args.prepend(QStringLiteral("error"));
    args.prepend(QStringLiteral("-loglevel"));
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// `name` in the clips' folder, made by ffmpeg with `args` (the output last)
// on first use.
QString Made(const QString &name, QStringList args)
{
    const QString path = mediaclips::Folder().filePath(name);
    if (!QFile::exists(path)) {
        args << path;
        EXPECT_TRUE(RunFfmpeg(args)) << "ffmpeg could not make " << name.toStdString();
    }
    return path;
}

// Colour bars turned into 10-bit HEVC with the transfer `transfer` (PQ or
// HLG) and BT.2020 primaries, as an HDR camera or grading tool writes them;
// `x265` adds the encoder's HDR parameters (mastering display, light level).
QString HdrClip(const QString &name, const QString &transfer, const QString &x265,
                const QString &pixelFormat = QStringLiteral("yuv420p10le"))
{
    return Made(
        name,
        {"-f", "lavfi", "-i", "smptehdbars=size=640x360:rate=25:duration=2,format=yuv444p", "-vf",
         "zscale=tin=bt709:pin=bt709:min=bt709:rin=tv:t=" + transfer +
             ":p=bt2020:m=bt2020nc:r=tv:npl=100,format=" + pixelFormat,
         "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
         "log-level=error:colorprim=bt2020:colormatrix=bt2020nc:transfer=" + transfer + x265,
         "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc"});
}

const QString kMastering =
    QStringLiteral(":hdr10=1:master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)"
                   "L(10000000,1):max-cll=1000,400");

QString Pq()
{
    return HdrClip(QStringLiteral("pq.mp4"), QStringLiteral("smpte2084"), kMastering);
}

QString Hlg()
{
    return HdrClip(QStringLiteral("hlg.mp4"), QStringLiteral("arib-std-b67"), QString());
}

// A grey phone clip with a red block in the top-left corner of its coded
// picture, stored sideways with a display matrix turning it upright.
QString Rotated()
{
    const QString plain =
        Made(QStringLiteral("sideways.mp4"),
             {"-f", "lavfi", "-i",
              "color=c=gray:size=320x180:rate=25:duration=2,drawbox=x=0:y=0:w=60:h=60:"
              "color=red:t=fill",
              "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    return Made(QStringLiteral("rotated.mp4"),
                {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

// A white bar moving across black, 50 pictures a second woven into 25
// interlaced frames (top field first) and coded as a DVD's MPEG-2.
QString Interlaced()
{
    return Made(QStringLiteral("interlaced.mpg"),
                {"-f", "lavfi", "-i",
                 "color=black:size=720x576:rate=50:duration=2[bg];"
                 "color=white:size=40x576:rate=50:duration=2[bar];"
                 "[bg][bar]overlay=x='mod(n*16,680)':y=0:shortest=1,interlace=scan=tff",
                 "-c:v", "mpeg2video", "-b:v", "6M", "-flags", "+ilme+ildct", "-top", "1"});
}

// ---- Measures -------------------------------------------------------------

// The first frame as ffmpeg shows it (turned as the stream asks), after `filters`.
QImage Reference(const QString &clip, const QString &filters = QString())
{
    const QString out = mediaclips::Folder().filePath(QFileInfo(clip).fileName() +
                                                      QString::number(qHash(filters)) + ".bmp");
    QStringList args{"-i", clip, "-frames:v", "1"};
    if (!filters.isEmpty())
        args << "-vf" << filters;
    EXPECT_TRUE(RunFfmpeg(args << "-pix_fmt"
                               << "bgr24" << out));
    return QImage(out).convertToFormat(QImage::Format_RGB888);
}

const QString kToneMapped = QStringLiteral(
    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
    "zscale=t=bt709:m=bt709:r=tv,format=yuv420p");

// Mean difference per channel (0..255) of two pictures, the second scaled to the first.
double MeanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888)
                         .scaled(x.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (3.0 * x.width() * x.height());
}

// The share of pixels with a channel at full level.
double ClippedShare(const QImage &picture)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB888);
    qint64 clipped = 0;
    for (int row = 0; row < p.height(); ++row)
        for (int x = 0; x < p.width(); ++x) {
            const uchar *px = p.constScanLine(row) + 3 * x;
            clipped += px[0] == 255 || px[1] == 255 || px[2] == 255;
        }
    return double(clipped) / (qint64(p.width()) * p.height());
}

// Which quarter (0 top left, 1 top right, 2 bottom left, 3 bottom right) holds
// the red marker; -1 when there is none.
int MarkerQuarter(const QImage &picture)
{
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    if (n == 0)
        return -1;
    return (sx / n >= picture.width() / 2 ? 1 : 0) + (sy / n >= picture.height() / 2 ? 2 : 0);
}

// Rows that disagree with both their neighbours the same way on a moving
// edge: the teeth of two fields woven together. Counted per 1000 pixels.
double Combing(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 teeth = 0;
    for (int y = 1; y + 1 < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const int above = grey.constScanLine(y - 1)[x], here = grey.constScanLine(y)[x],
                      below = grey.constScanLine(y + 1)[x];
            teeth += (here - above) * (here - below) > 64 * 64;
        }
    return 1000.0 * teeth / (qint64(grey.width()) * grey.height());
}

double Aspect(QSize size)
{
    return double(size.width()) / size.height();
}

// ---- The places a still leaves the program --------------------------------

// A tile of "vostrel sheet": the frame at the middle of the clip as shown.
QImage SheetTile(const QString &clip, DeinterlaceMode mode = DeinterlaceMode::Auto)
{
    sheet::TSheetFrames frames(0, mode);
    sheet::TSheetFrames::TGrabOptions options;
    options.Count = 1;
    const auto tiles = frames.Grab({clip}, options, [](int) {});
    return tiles.isEmpty() ? QImage() : tiles.front().Shown;
}

// A panel thumbnail of the clip, at its full size as shown.
QImage PanelThumbnail(const QString &clip)
{
    const imgutils::TKindRow *row =
        imgutils::KindRowOfExtension("." + QFileInfo(clip).suffix().toLower());
    QImage picture;
    EXPECT_NE(row, nullptr);
    if (row != nullptr) {
        EXPECT_EQ(imgutils::GrabVideoFrame(clip, row->Decoder, 50, picture), 0);
    }
    return picture;
}

class FramePipelineTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    std::optional<app::TAppForms> forms;
    app::MainWindow *form = nullptr;

    void SetUp() override
    {
        qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());
        testsupport::errorBoxes().clear();
        forms.emplace();
        form = forms->Main.get();
        form->MediaPlayer->SetOption(QStringLiteral("ao"), QStringLiteral("null"));
        form->show();
    }
    void TearDown() override
    {
        forms.reset();
        qunsetenv("VOSTREL_DRIVE_C");
    }

    QString host(const QString &rel) const { return root.path() + "/qelm/" + rel; }

    // Opens `clip` in the window, pauses it once it has played a little (at
    // `at` when given) and captures the frame on screen; the capture as saved.
    QImage Capture(const QString &clip, std::optional<qint64> at = std::nullopt)
    {
        form->OpenArgument(clip);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->MediaPlayer->Position() > 200; }, 20000));
        QSignalSpy events(form->MediaPlayer, &platform::Player::OnDSEvent);
        form->MediaPlayer->Pause();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::any_of(events.begin(), events.end(), [](const QList<QVariant> &e) {
                    return e.at(0).toInt() == platform::EC_PAUSED;
                });
            },
            10000));
        if (at)
            form->MediaPlayer->SetPosition(*at);
        return CaptureNow();
    }

    // Captures the frame on screen once the player shows it; the capture as saved.
    QImage CaptureNow()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->MediaPlayer->Seeking(); }, 10000));
        const QStringList before = QDir(host("dvdtmp")).entryList(QDir::Files);
        form->CaptureClock = [n = before.size()] {
            return QDateTime(QDate(2026, 12, 18), QTime(1, 2, n % 60));
        };
        form->CaptureButtonClick();
        const QStringList after = QDir(host("dvdtmp")).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(after.size(), before.size() + 1);
        return after.isEmpty() ? QImage() : QImage(host("dvdtmp/" + after.back()), "BMP");
    }

    // The first tile of the window's sheet built from the captures so far,
    // cut out of the page at the size it is drawn there.
    QImage WindowSheetTile(QSize capture)
    {
        form->MakeSheetButtonClick();
        const QImage page(host("dvdimg.jpg"));
        EXPECT_FALSE(page.isNull());
        const QSize tile =
            sheet::TContactSheet::TileOf(QImage(capture, QImage::Format_RGB888)).size();
        const double sx = double(page.width()) / sheet::TContactSheet::WorkWidth;
        const double sy = double(page.height()) / sheet::TContactSheet::WorkHeight;
        return page.copy(0, 0, int(tile.width() * sx), int(tile.height() * sy));
    }
};

TEST(FramePipeline, FiltersForEachKindOfSource)
{
    using Light = FramePipeline::Light;
    const auto filters = [](const char *format, Light light, std::optional<bool> interlaced,
                            DeinterlaceMode mode) {
        FramePipeline::Traits traits;
        traits.PixelFormat = format;
        traits.Transfer = light;
        traits.PeakNits = 1000;
        traits.Interlaced = interlaced;
        return QString::fromLatin1(FramePipeline::Filters(traits, mode));
    };
    // A progressive SDR frame passes untouched; a stream of unknown frames
    // gets the deinterlacer that passes progressive frames as they are.
    EXPECT_EQ(filters("yuv420p", Light::Standard, false, DeinterlaceMode::Auto), "");
    EXPECT_EQ(filters("yuv420p", Light::Standard, std::nullopt, DeinterlaceMode::Off), "");
    EXPECT_EQ(filters("yuv420p", Light::Standard, std::nullopt, DeinterlaceMode::Auto),
              "bwdif=mode=send_frame:parity=auto:deint=interlaced");
    EXPECT_EQ(filters("yuv420p10", Light::Standard, false, DeinterlaceMode::On),
              "bwdif=mode=send_frame:parity=auto:deint=all");
    // Packed and RGB formats are never converted for the deinterlacer's sake.
    EXPECT_EQ(filters("bgr24", Light::Standard, true, DeinterlaceMode::On), "");
    EXPECT_EQ(filters("nv12", Light::Standard, std::nullopt, DeinterlaceMode::Auto), "");
    // HDR: linear light, BT.709 primaries, the tone curve, BT.709 RGB; after
    // the deinterlacer, which works on the coded pictures.
    const QString pq = filters("yuv420p10le", Light::Pq, true, DeinterlaceMode::Auto);
    EXPECT_TRUE(pq.startsWith("bwdif=")) << pq.toStdString();
    EXPECT_TRUE(pq.contains("zscale=transfer=linear:npl=100,format=gbrpf32le,zscale=primaries="
                            "bt709,tonemap=tonemap=hable:desat=0:peak=10.000"))
        << pq.toStdString();
    EXPECT_TRUE(pq.endsWith("format=gbrp")) << pq.toStdString();
    EXPECT_TRUE(
        filters("yuv420p10le", Light::Hlg, false, DeinterlaceMode::Off).contains("tonemap"));
}

TEST(FramePipeline, PeakLightIsTheStatedOneOnlyWhereItIsBelievable)
{
    struct Case {
        FramePipeline::Light light;
        double stated;
        double peak;
    } cases[] = {
        {FramePipeline::Light::Pq, 4000, 4000},   // a real mastering display
        {FramePipeline::Light::Pq, 600, 600},     // a content light level
        {FramePipeline::Light::Pq, 0, 1000},      // nothing stated
        {FramePipeline::Light::Pq, 10000, 1000},  // PQ's ceiling: what a player assumes
        {FramePipeline::Light::Pq, 655350, 1000}, // absurd
        {FramePipeline::Light::Pq, 50, 1000},     // darker than SDR white
        {FramePipeline::Light::Hlg, 4000, 1000},  // HLG is relative to its display
    };
    for (const Case &c : cases) {
        FramePipeline::Traits traits;
        traits.Transfer = c.light;
        traits.PeakNits = c.stated;
        EXPECT_EQ(FramePipeline::ToneMapPeakNits(traits), c.peak) << c.stated;
    }
}

TEST(FramePipeline, UprightAndDisplaySize)
{
    QImage picture(2, 1, QImage::Format_RGB888);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::blue);
    const QImage right = FramePipeline::Upright(picture, 90);
    ASSERT_EQ(right.size(), QSize(1, 2));
    EXPECT_EQ(right.pixelColor(0, 0), QColor(Qt::red)); // clockwise: left goes up
    EXPECT_EQ(FramePipeline::Upright(picture, 270).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(FramePipeline::Upright(picture, -90).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(FramePipeline::Upright(picture, 0).size(), QSize(2, 1));

    EXPECT_EQ(FramePipeline::DisplaySize({720, 480}, 32, 27), QSize(853, 480));
    EXPECT_EQ(FramePipeline::DisplaySize({720, 576}, 16, 15), QSize(768, 576));
    EXPECT_EQ(FramePipeline::DisplaySize({720, 480}, 0, 1), QSize(720, 480));
    EXPECT_EQ(FramePipeline::DisplaySize({720, 480}, 100, 1), QSize(720, 480));
}

TEST(FramePipeline, ModeNamesReadBack)
{
    for (DeinterlaceMode mode : {DeinterlaceMode::Auto, DeinterlaceMode::On, DeinterlaceMode::Off})
        EXPECT_EQ(FramePipeline::ParseMode(FramePipeline::ModeName(mode)), mode);
    EXPECT_FALSE(FramePipeline::ParseMode("yes").has_value());
}

TEST_F(FramePipelineTest, RotatedClipIsUprightEverywhere)
{
    const QString clip = Rotated();
    const QImage reference = Reference(clip);
    ASSERT_EQ(reference.size(), QSize(180, 320)) << "ffmpeg shows the clip upright";
    const int corner = MarkerQuarter(reference);
    ASSERT_NE(corner, -1);

    const QImage capture = Capture(clip);
    EXPECT_EQ(capture.size(), QSize(180, 320)); // the coded size, upright
    EXPECT_EQ(MarkerQuarter(capture), corner);
    const QImage windowTile = WindowSheetTile(capture.size());
    EXPECT_GT(windowTile.height(), windowTile.width());
    EXPECT_EQ(MarkerQuarter(windowTile), corner);
    form->CaptureAsShown->setChecked(true);
    EXPECT_EQ(Capture(clip).size(), QSize(180, 320));

    const QImage tile = SheetTile(clip);
    EXPECT_EQ(tile.size(), QSize(180, 320));
    EXPECT_EQ(MarkerQuarter(tile), corner);
    const QImage thumbnail = PanelThumbnail(clip);
    EXPECT_EQ(thumbnail.size(), QSize(180, 320));
    EXPECT_EQ(MarkerQuarter(thumbnail), corner);
}

// PQ and HLG: every still is nearer ffmpeg's tone-mapped frame than the frame
// as decoded, and hardly a pixel is clipped.
TEST_F(FramePipelineTest, HdrClipsAreToneMappedEverywhere)
{
    for (const QString &clip : {Pq(), Hlg()}) {
        SCOPED_TRACE(clip.toStdString());
        const QImage toneMapped = Reference(clip, kToneMapped);
        const QImage untouched = Reference(clip);
        ASSERT_FALSE(toneMapped.isNull());
        const double far = MeanDifference(untouched, toneMapped);
        const QImage capture = Capture(clip);
        const QImage stills[] = {capture, WindowSheetTile(capture.size()), SheetTile(clip),
                                 PanelThumbnail(clip)};
        const char *names[] = {"capture", "window sheet", "sheet tool", "panel"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            ASSERT_FALSE(stills[i].isNull());
            EXPECT_LT(MeanDifference(stills[i], toneMapped), far / 2);
            EXPECT_LE(ClippedShare(stills[i]), 0.01);
        }
    }
}

// A sheet of an HDR video takes its frames through the reader of single
// frames: each tile still stands at its time.
TEST_F(FramePipelineTest, HdrSheetTilesStandAtTheirTimes)
{
    sheet::TSheetFrames frames;
    sheet::TSheetFrames::TGrabOptions options;
    options.Coded = true;
    const QString clip = Pq();
    const auto tiles = frames.Grab({clip}, options, [](int) {});
    ASSERT_EQ(tiles.size(), 10);
    const QList<qint64> wanted =
        sheet::TSheetFrames::Positions(0, frames.Duration({clip}), 25, options.Count);
    for (int i = 0; i < tiles.size(); ++i) {
        EXPECT_NEAR(tiles[i].At, wanted[i], 40) << i;
        EXPECT_EQ(tiles[i].Coded.size(), QSize(640, 360));
    }
}

// HDR metadata that lies, or a PQ mark on 8-bit video: a sane picture, neither
// black nor blown out.
TEST_F(FramePipelineTest, LyingHdrMetadataStillGivesASanePicture)
{
    const QString clips[] = {
        HdrClip("absurd.mp4", "smpte2084",
                ":hdr10=1:master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)"
                "L(4294967295,1):max-cll=65535,65535"),
        HdrClip("bare.mp4", "smpte2084", QString()),
        HdrClip("eight-bit.mp4", "smpte2084", QString(), "yuv420p"),
    };
    for (const QString &clip : clips) {
        SCOPED_TRACE(clip.toStdString());
        for (const QImage &still : {SheetTile(clip), PanelThumbnail(clip)}) {
            ASSERT_FALSE(still.isNull());
            const QImage grey = still.convertToFormat(QImage::Format_Grayscale8);
            double sum = 0;
            for (int y = 0; y < grey.height(); ++y)
                for (int x = 0; x < grey.width(); ++x)
                    sum += grey.constScanLine(y)[x];
            const double mean = sum / (grey.width() * grey.height());
            EXPECT_GT(mean, 20);
            EXPECT_LT(mean, 200);
            EXPECT_LE(ClippedShare(still), 0.05);
        }
    }
}

TEST_F(FramePipelineTest, InterlacedClipIsNotCombedUnlessDeinterlacingIsOff)
{
    const QString clip = Interlaced();
    // The measure sees the teeth where nothing takes them away.
    const double combed = Combing(SheetTile(clip, DeinterlaceMode::Off));
    ASSERT_GT(combed, 5);

    const QImage capture = Capture(clip);
    EXPECT_EQ(capture.size(), QSize(720, 576));
    EXPECT_LT(Combing(capture), combed / 20);
    EXPECT_LT(Combing(SheetTile(clip)), combed / 20);
    EXPECT_LT(Combing(PanelThumbnail(clip)), combed / 20);

    // The window's setting: off shows and captures the woven fields.
    form->DeinterlaceOff->trigger();
    EXPECT_EQ(form->MediaPlayer->Deinterlace(), DeinterlaceMode::Off);
    EXPECT_GT(Combing(Capture(clip)), combed / 2);
}

// Progressive video is never touched: the default capture of a square-pixel
// clip is the same, byte for byte, with deinterlacing on auto and off.
TEST_F(FramePipelineTest, ProgressiveCaptureIsTheSameWithAutoAndOff)
{
    const QString clip = mediaclips::Plain();
    const QImage automatic = Capture(clip, 1000);
    ASSERT_EQ(automatic.size(), QSize(720, 480));
    EXPECT_FALSE(form->MediaPlayer->Filters().isEmpty()); // the deinterlacer stands ready
    form->DeinterlaceOff->trigger();                      // shows the same frame again without it
    EXPECT_TRUE(form->MediaPlayer->Filters().isEmpty());
    EXPECT_EQ(CaptureNow(), automatic);
}

TEST_F(FramePipelineTest, AnamorphicTitleAtItsDisplayAspect)
{
    const QString clip = mediaclips::Anamorphic();
    const double wide = 16.0 / 9.0;
    EXPECT_EQ(Capture(clip).size(), QSize(720, 480)); // the design's coded size
    form->CaptureAsShown->setChecked(true);
    const QImage shown = Capture(clip);
    EXPECT_NEAR(Aspect(shown.size()), wide, wide * 0.005);
    EXPECT_NEAR(Aspect(SheetTile(clip).size()), wide, wide * 0.005);
    EXPECT_NEAR(Aspect(PanelThumbnail(clip).size()), wide, wide * 0.005);
}

// The sheet tool's page keeps its tiles' aspect with a text logo too (the
// window's page is stretched by the logo's rows, as it always was).
TEST(FramePipelineSheet, SheetToolPageKeepsTheTilesAspect)
{
    sheet::TContactSheet sheet;
    sheet::TContactSheet::TSettings settings;
    settings.LogoKind = sheet::TContactSheet::TLogoKind::lkText;
    sheet::TContactSheet::TLayout layout;
    layout.Logo = layout.Credit = false;
    layout.ExactAspect = true;
    const QImage tile = testsupport::solidImage(853, 480, Qt::black);
    const QImage page = sheet.MakePage({tile}, settings, layout);
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    const double expected = 720.0 / 405.0; // 853 x 480 reduced into its 720 x 540 cell
    EXPECT_NEAR(Aspect(drawn.size()), expected, expected * 0.005);
    EXPECT_EQ(page.size(), sheet::TContactSheet::PageSize(settings.LogoKind, layout));
}

} // namespace
