// The media graph, the video window (software renderer), the current frame and
// the seek bar, on generated clips.
#include "MediaClips.h"
#include "platform/media/SeekBar.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/EGraphError.h"
#include "platform/player/GraphEvents.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <mpv/client.h>

using namespace platform;
using mediaclips::EventRecorder;
using support::SampleVideo;

namespace
{

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graph.SetOption(QStringLiteral("ao"), QStringLiteral("null"));
        window.SetPlayer(&graph);
        window.resize(349, 257);
        window.show();
        graph.SetActive(true);
    }

    QByteArray Capture()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        if (!window.GetCurrentFrame(buffer))
            return {};
        EXPECT_EQ(buffer.pos(), 0);
        return buffer.data();
    }

    // A flag of the player itself (its own view of pausing and idling).
    bool PlayerFlag(const char *name)
    {
        int flag = 0;
        EXPECT_GE(mpv_get_property(graph.Handle(), name, MPV_FORMAT_FLAG, &flag), 0) << name;
        return flag != 0;
    }

    // Waits until the last seek shows its frame. Only then does the position
    // tell where the seek ended: while it runs, it reads the target.
    bool WaitForSeek()
    {
        return QTest::qWaitFor([&] { return !graph.Seeking(); }, 15000);
    }

    // The frame number of the captured frame, from the bar that moves through it.
    int64_t CapturedFrame(const QImage &image, int frames)
    {
        for (int64_t frame = 1; frame < frames; ++frame) {
            const int bar = SampleVideo::BarLeft(static_cast<int>(frame), frames, 720);
            if (mediaclips::Near(image.pixelColor(bar + 3, 220), Qt::white) &&
                !mediaclips::Near(image.pixelColor(bar - 4, 220), Qt::white))
                return frame;
        }
        return -1;
    }

    TVideoWindow window;
    Player graph; // destroyed first: the window frees its render context then
};

TEST(GraphEventsTest, EventTextByCode)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {1, "EC_COMPLETE - All data from a particular stream has been rendered."},
        {14, "EC_PAUSED - A pause request has completed."},
        {15, "Unknow Graph Event ($F)"},
        {1000, "Unknow Graph Event ($3E8)"},
        {-1, "Unknow Graph Event ($FFFFFFFF)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetEventCodeText(c.code).toStdString(), c.text) << c.code;
    for (int code : {2, 3, 10, 16, 17, 80, 83, 257, 283, 512, 513})
        EXPECT_FALSE(GetEventCodeText(code).startsWith(QStringLiteral("Unknow"))) << code;
}

TEST(VolumeTest, LevelToDecibelAndPlayerVolume)
{
    const struct {
        int level;
        double db;
        double volume;
    } cases[] = {
        {10000, 0.0, 100.0},      {5000, -7.5247, 74.9185}, {1000, -24.9902, 38.3262},
        {100, -49.8931, 14.7384}, {0, -100.0011, 2.1543},   {20000, 0.0, 100.0},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(Player::LevelToDecibel(c.level), c.db, 1e-3) << c.level;
        EXPECT_NEAR(Player::LevelToPlayerVolume(c.level), c.volume, 1e-3) << c.level;
    }
}

TEST(PlayerInactiveTest, OperationsDoNothingAndVolumeIsKept)
{
    Player graph;
    EXPECT_FALSE(graph.Active());
    EXPECT_FALSE(graph.Play());
    EXPECT_FALSE(graph.Pause());
    EXPECT_FALSE(graph.Stop());
    graph.ClearGraph();
    graph.RenderFile(mediaclips::Plain());
    EXPECT_FALSE(graph.HasMedia());
    EXPECT_EQ(graph.Volume(), 10000);
    graph.SetVolume(3000);
    EXPECT_EQ(graph.Volume(), 3000);
}

TEST_F(PlayerTest, RendersPlaysAndCompletes)
{
    EventRecorder events(graph);
    graph.RenderFile(mediaclips::Plain());
    EXPECT_TRUE(graph.HasMedia());
    EXPECT_EQ(graph.State(), Player::gsStopped);
    EXPECT_NEAR(graph.Duration(), 2000, 80);
    ASSERT_TRUE(graph.Play());
    EXPECT_EQ(graph.State(), Player::gsPlaying);
    ASSERT_TRUE(events.WaitFor(EC_COMPLETE));
    EXPECT_GE(graph.Position(), 1900);
    ASSERT_TRUE(events.Has(EC_OPENING_FILE));
    const auto size = std::find(events.codes.begin(), events.codes.end(), EC_VIDEO_SIZE_CHANGED);
    ASSERT_NE(size, events.codes.end());
    EXPECT_EQ(events.params[size - events.codes.begin()], 720 | (480 << 16));
    EXPECT_FALSE(events.Has(EC_PAUSED));
    // The last frame stays on screen at the end, so it can still be captured.
    EXPECT_FALSE(Capture().isEmpty());
}

TEST_F(PlayerTest, PauseHoldsThePositionAndStopHalts)
{
    EventRecorder events(graph);
    graph.RenderFile(mediaclips::Plain());
    graph.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.Position() > 200; }, 5000));
    graph.Pause();
    EXPECT_EQ(graph.State(), Player::gsPaused);
    ASSERT_TRUE(events.WaitFor(EC_PAUSED));
    // The pause has completed: the player's clock stands still.
    EXPECT_TRUE(PlayerFlag("core-idle"));
    const qint64 held = graph.Position();
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.Position(), held);

    graph.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.Position() > held + 200; }, 5000));
    graph.Stop();
    EXPECT_EQ(graph.State(), Player::gsStopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PlayerFlag("core-idle"); }, 5000));
    const qint64 stopped = graph.Position();
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.Position(), stopped);
    EXPECT_TRUE(PlayerFlag("pause"));
    EXPECT_EQ(std::count(events.codes.begin(), events.codes.end(), EC_PAUSED), 1);
    EXPECT_FALSE(events.Has(EC_COMPLETE));
}

TEST_F(PlayerTest, FailedRenderRaisesErrorAndLeavesGraphActiveAndEmpty)
{
    QTemporaryDir dir;
    // A folder would be played as a list of its files; it is no media file.
    ASSERT_TRUE(QFile::copy(mediaclips::Plain(), dir.filePath(QStringLiteral("VTS_01_1.VOB"))));
    const struct {
        QString name;
        const char *error;
        int code;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.avi")), "loading failed ($FFFFFFF3).",
         MPV_ERROR_LOADING_FAILED},
        {dir.path() + QLatin1Char('/'), "unrecognized file format ($FFFFFFEF).",
         MPV_ERROR_UNKNOWN_FORMAT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        graph.RenderFile(mediaclips::Plain());
        graph.ClearGraph();
        EXPECT_FALSE(graph.HasMedia());
        try {
            graph.RenderFile(c.name);
            ADD_FAILURE() << "no error";
        } catch (const EGraphError &e) {
            EXPECT_STREQ(e.what(), c.error);
            EXPECT_EQ(e.code(), c.code);
        }
        EXPECT_TRUE(graph.Active());
        EXPECT_FALSE(graph.HasMedia());
        EXPECT_TRUE(Capture().isEmpty());
    }
    graph.RenderFile(mediaclips::Plain());
    EXPECT_TRUE(graph.HasMedia());
}

// A stream address that accepts and never answers fails the open in bounded
// time, through the player's network time-out or, failing that, the open's own
// limit; the graph is left active, empty and usable.
TEST_F(PlayerTest, SilentStreamAddressFailsTheOpenWithinItsLimit)
{
    const mediaclips::SilentServer server;
    ASSERT_NE(server.port, 0);
    const struct {
        const char *networkTimeout; // seconds
        int openTimeout;            // milliseconds
    } cases[] = {{"1", Player::DefaultOpenTimeout}, {"60", 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.networkTimeout);
        Player stream;
        stream.SetOption(QStringLiteral("ao"), QStringLiteral("null"));
        stream.SetOption(QStringLiteral("network-timeout"), QString::fromUtf8(c.networkTimeout));
        stream.SetOpenTimeout(c.openTimeout);
        window.SetPlayer(&stream);
        stream.SetActive(true);
        QElapsedTimer clock;
        clock.start();
        try {
            stream.RenderFile(server.Address());
            ADD_FAILURE() << "no error";
        } catch (const EGraphError &e) {
            EXPECT_LT(e.code(), 0);
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QLatin1String(")."))) << e.what();
        }
        // Bounded: well inside the longer of the two limits, not forever.
        EXPECT_LT(clock.elapsed(), 12000);
        EXPECT_TRUE(stream.Active());
        EXPECT_FALSE(stream.HasMedia());
        stream.RenderFile(mediaclips::Plain());
        EXPECT_TRUE(stream.HasMedia());
    }
}

// A player whose core has shut down (it quit by itself) is cleared at once,
// as often as asked; opening on it fails instead of waiting.
TEST_F(PlayerTest, ClearingAfterThePlayerShutDownReturns)
{
    graph.RenderFile(mediaclips::Plain());
    const char *quit[] = {"quit", nullptr};
    ASSERT_GE(mpv_command(graph.Handle(), quit), 0);
    graph.ClearGraph();
    graph.ClearGraph();
    EXPECT_FALSE(graph.HasMedia());
    EXPECT_THROW(graph.RenderFile(mediaclips::Plain()), EGraphError);
    graph.ClearGraph();
    // A new activation gives a working player again.
    graph.SetActive(false);
    graph.SetActive(true);
    graph.RenderFile(mediaclips::Plain());
    EXPECT_TRUE(graph.HasMedia());
}

// Options are checked at start: a refused one is an error, not a silent default.
TEST(MediaPlayer, ARefusedOptionIsAnErrorAtStart)
{
    Player graph;
    graph.SetOption(QStringLiteral("no-such-option"), QStringLiteral("1"));
    try {
        graph.SetActive(true);
        ADD_FAILURE() << "no error";
    } catch (const EGraphError &e) {
        EXPECT_EQ(e.code(), MPV_ERROR_OPTION_NOT_FOUND);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("no-such-option")))
            << e.what();
    }
    EXPECT_FALSE(graph.Active());
}

TEST_F(PlayerTest, CaptureIsBmpOfCodedSizeMatchingTheFrame)
{
    const struct {
        QString path;
        int displayWidth;
    } clips[] = {{mediaclips::Plain(), 720}, {mediaclips::Anamorphic(), 853}};
    for (const auto &clip : clips) {
        SCOPED_TRACE(clip.path.toStdString());
        graph.ClearGraph();
        graph.RenderFile(clip.path);
        graph.SetPosition(1000); // frame 25 of 50, asked for straight after the open
        EXPECT_TRUE(graph.Seeking());
        ASSERT_TRUE(WaitForSeek());
        EXPECT_NEAR(graph.Position(), 1000, 20);
        int64_t dwidth = 0;
        mpv_get_property(graph.Handle(), "dwidth", MPV_FORMAT_INT64, &dwidth);
        EXPECT_EQ(dwidth, clip.displayWidth);
        const QByteArray bmp = Capture();
        ASSERT_EQ(bmp.size(), 54 + 720 * 3 * 480);
        EXPECT_EQ(bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 18), 720);
        EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 22), 480);
        EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 24);

        const QImage image = QImage::fromData(bmp, "BMP");
        ASSERT_EQ(image.size(), QSize(720, 480));
        const QPoint centres[] = {{180, 120}, {540, 120}, {180, 360}, {540, 360}};
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(
                mediaclips::Near(image.pixelColor(centres[q]), SampleVideo::QuadrantColour(q)))
                << q << " " << image.pixelColor(centres[q]).name().toStdString();
        // The frame on screen is the one sought.
        EXPECT_EQ(CapturedFrame(image, 50), 25);
    }
}

TEST_F(PlayerTest, NoFrameWithoutAnOpenSource)
{
    EXPECT_TRUE(Capture().isEmpty());
    TVideoWindow unbound;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_FALSE(unbound.GetCurrentFrame(buffer));
    EXPECT_EQ(buffer.size(), 0);
}

TEST_F(PlayerTest, VolumeIsKeptAcrossRendersAndAppliedByThem)
{
    const auto playerVolume = [&] {
        double volume = -1;
        mpv_get_property(graph.Handle(), "volume", MPV_FORMAT_DOUBLE, &volume);
        return volume;
    };
    const auto muted = [&] {
        int flag = -1;
        mpv_get_property(graph.Handle(), "mute", MPV_FORMAT_FLAG, &flag);
        return flag;
    };
    graph.SetVolume(3000);
    graph.RenderFile(mediaclips::Plain());
    EXPECT_NEAR(playerVolume(), Player::LevelToPlayerVolume(3000), 1e-4);
    EXPECT_EQ(muted(), 0);
    graph.SetVolume(0);
    EXPECT_EQ(muted(), 1);
    graph.ClearGraph();
    graph.RenderFile(mediaclips::Plain());
    EXPECT_EQ(graph.Volume(), 0);
    EXPECT_EQ(muted(), 1);
}

// Plays the tone clip into a raw float file at `level` and returns the RMS level.
double MeasuredLevel(int level)
{
    QTemporaryDir dir;
    const QString pcm = dir.filePath(QStringLiteral("out.raw"));
    {
        Player graph;
        graph.SetOption(QStringLiteral("vid"), QStringLiteral("no"));
        graph.SetOption(QStringLiteral("ao"), QStringLiteral("pcm"));
        graph.SetOption(QStringLiteral("ao-pcm-file"), pcm);
        graph.SetOption(QStringLiteral("ao-pcm-waveheader"), QStringLiteral("no"));
        graph.SetOption(QStringLiteral("audio-format"), QStringLiteral("float"));
        graph.SetActive(true);
        EventRecorder events(graph);
        graph.SetVolume(level);
        graph.RenderFile(mediaclips::WithAudio());
        graph.Play();
        EXPECT_TRUE(events.WaitFor(EC_COMPLETE));
    }
    QFile file(pcm);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    const qsizetype count = bytes.size() / qsizetype(sizeof(float));
    double sum = 0;
    // The middle half, away from any fade at the ends.
    for (qsizetype i = count / 4; i < count * 3 / 4; ++i)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / double(count / 2)) : -1;
}

TEST(VolumeOutputTest, MeasuredLevelFollowsTheDecibelCurve)
{
    const double full = MeasuredLevel(10000);
    // A sine at half of full scale has an RMS of 0.5 / sqrt(2).
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.02);
    const double half = MeasuredLevel(5000);
    EXPECT_NEAR(half / full, std::pow(10.0, Player::LevelToDecibel(5000) / 20.0), 0.01);
    EXPECT_NEAR(half / full, 0.4205, 0.01);
    EXPECT_EQ(MeasuredLevel(0), 0.0);
}

TEST_F(PlayerTest, SeekBarFollowsPlaybackAndSeeksWhenMoved)
{
    SeekBar bar;
    bar.SetPlayer(&graph);
    bar.SetTimerInterval(100);
    EXPECT_EQ(bar.tickInterval(), 60);
    std::vector<std::pair<qint64, qint64>> ticks;
    QObject::connect(&bar, &SeekBar::OnTimer, [&](QObject *sender, qint64 pos, qint64 dur) {
        EXPECT_EQ(sender, &bar);
        ticks.emplace_back(pos, dur);
    });
    graph.RenderFile(mediaclips::Plain());
    bar.TimerTick();
    EXPECT_TRUE(ticks.empty()); // not playing yet
    graph.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 5000));
    graph.Pause();
    EXPECT_NEAR(ticks.back().second, 2000, 80);
    EXPECT_EQ(bar.maximum(), ticks.back().second / 100);
    EXPECT_EQ(bar.value(), ticks.back().first / 100);
    const size_t count = ticks.size();
    bar.TimerTick();
    EXPECT_EQ(ticks.size(), count); // paused: the timer reports nothing

    bar.setValue(15); // the user drags the bar
    EXPECT_TRUE(graph.Seeking());
    ASSERT_TRUE(WaitForSeek());
    EXPECT_NEAR(graph.Position(), 1500, 20);
}

TEST_F(PlayerTest, SeekingLastsUntilTheFrameOfTheLastSeekIsShown)
{
    graph.SetPosition(1000); // nothing open: no seek
    EXPECT_FALSE(graph.Seeking());
    graph.RenderFile(mediaclips::Plain());
    graph.SetPosition(400);
    graph.SetPosition(1480); // frame 37, while the first seek still runs
    ASSERT_TRUE(WaitForSeek());
    const QImage image = QImage::fromData(Capture(), "BMP");
    ASSERT_EQ(image.size(), QSize(720, 480));
    EXPECT_EQ(CapturedFrame(image, 50), 37);

    graph.SetPosition(500);
    EXPECT_TRUE(graph.Seeking());
    graph.ClearGraph();
    EXPECT_FALSE(graph.Seeking());
}

} // namespace
