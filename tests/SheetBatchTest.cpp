// The batch behind "vostrel sheet" when its threads misbehave: worker threads
// the system refuses to create, and a worker whose player stops answering.
// Each run is bounded: a batch that does not end fails the test program.
#include "TestSupport.h"
#include "sheet/TSheetBatch.h"
#include "sheet/TSheetCommandLine.h"
#include "sheet/TSheetProgress.h"
#include "support/SampleVideo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using sheet::TSheetBatch;
using support::SampleVideo;
using support::SampleVideoFormat;

namespace
{

// Ends the test program when the scope it guards outlasts `seconds`: a batch
// that hangs is a failure with a message, not a suite stuck until its timeout.
class THangGuard
{
public:
    THangGuard(int seconds, const char *what)
        : FThread([this, seconds, what] {
              std::unique_lock lock(FMutex);
              if (!FWake.wait_for(lock, std::chrono::seconds(seconds), [this] { return FOver; })) {
                  std::fprintf(stderr, "%s did not end within %d s\n", what, seconds);
                  std::abort();
              }
          })
    {
    }
    ~THangGuard()
    {
        {
            std::lock_guard lock(FMutex);
            FOver = true;
        }
        FWake.notify_one();
        FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FOver = false;
    std::thread FThread;
};

struct TStreamCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using TStream = std::unique_ptr<std::FILE, TStreamCloser>;

QString ReadAll(std::FILE *stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QFile file;
    EXPECT_TRUE(file.open(stream, QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

class SheetBatchTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TStream results{std::tmpfile()};
    TStream progressLines{std::tmpfile()};
    sheet::TSheetProgress progress{progressLines.get(), false, results.get()};

    // Short clips named `names`, and the options "vostrel sheet -j `jobs`"
    // would have for them, sheets into the test's folder.
    sheet::TSheetOptions Options(const QStringList &names, int jobs)
    {
        QStringList arguments{"vostrel",     "sheet",   "--no-logo",
                              "--no-credit", "-j",      QString::number(jobs),
                              "-o",          dir.path()};
        QStringList videos;
        for (const QString &name : names) {
            SampleVideoFormat format;
            format.frames = 25;
            format.spans = 10;
            videos << dir.filePath(name);
            SampleVideo::Write(videos.back(), format);
        }
        QString message;
        bool help = false;
        auto options = sheet::TSheetCommandLine::Parse(arguments + videos, message, help);
        EXPECT_TRUE(options) << qPrintable(message);
        options->Videos = videos;
        return *options;
    }
};

// Worker threads that the system refuses to create (a stack below its
// minimum); the others, or the calling thread itself, do their videos.
class TRefusingBatch : public TSheetBatch
{
public:
    TRefusingBatch(const sheet::TSheetOptions &options, sheet::TSheetProgress &progress,
                   QSet<int> refused)
        : TSheetBatch(options, progress), FRefused(std::move(refused))
    {
    }
    int Made = 0;

protected:
    std::unique_ptr<QThread> MakeThread(std::function<void()> work) override
    {
        auto thread = TSheetBatch::MakeThread(std::move(work));
        if (FRefused.contains(Made++))
            thread->setStackSize(1);
        return thread;
    }

private:
    QSet<int> FRefused;
};

TEST_F(SheetBatchTest, ThreadsTheSystemRefusesDoNotHoldUpTheBatch)
{
    const struct {
        int jobs;
        QSet<int> refused;
    } cases[] = {
        {2, {0, 1}}, // none starts: the calling thread does the videos
        {2, {0}},
        {3, {1}},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(run);
        const QString prefix = QStringLiteral("run%1-").arg(run++);
        const QStringList names{prefix + "a.avi", prefix + "b.avi", prefix + "c.avi"};
        TRefusingBatch batch(Options(names, c.jobs), progress, c.refused);
        QList<TSheetBatch::TResult> done;
        {
            THangGuard guard(120, "a batch with refused threads");
            done = batch.Run();
        }
        EXPECT_EQ(batch.Made, c.jobs);
        EXPECT_FALSE(batch.Abandoned());
        ASSERT_EQ(done.size(), names.size());
        for (qsizetype n = 0; n < names.size(); ++n) {
            EXPECT_EQ(done[n].Outcome, TSheetBatch::TOutcome::Written)
                << qPrintable(done[n].Message);
            EXPECT_TRUE(QFile::exists(dir.filePath(names[n] + ".jpg"))) << qPrintable(names[n]);
        }
    }
}

// A worker held up in its frame reading, as by a player that stopped answering.
class TStallingBatch : public TSheetBatch
{
public:
    using TSheetBatch::TSheetBatch;
    QSemaphore Release;
    std::atomic<QThread *> Stuck{nullptr};

protected:
    QList<sheet::TSheetFrames::TTile> ReadFrames(sheet::TSheetFrames &frames,
                                                 const QStringList &segments,
                                                 const sheet::TSheetFrames::TGrabOptions &options,
                                                 const std::function<void(int)> &progress) override
    {
        if (segments.first().endsWith("stall.avi")) {
            Stuck = QThread::currentThread();
            Release.tryAcquire(1, 120000);
        }
        return TSheetBatch::ReadFrames(frames, segments, options, progress);
    }
};

TEST_F(SheetBatchTest, StalledWorkerIsGivenUpAndTheOthersTakeTheRest)
{
    const QStringList names{"a.avi", "stall.avi", "c.avi", "d.avi"};
    // Long enough for an honest worker under the sanitizers to show a sign of life.
    constexpr int stallLimit = 5000;
    auto batch = std::make_unique<TStallingBatch>(Options(names, 2), progress, stallLimit);
    QList<TSheetBatch::TResult> done;
    {
        THangGuard guard(120, "a batch with a stalled worker");
        done = batch->Run();
    }
    EXPECT_TRUE(batch->Abandoned());
    ASSERT_EQ(done.size(), names.size());
    for (qsizetype n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(qPrintable(names[n]));
        if (names[n] == "stall.avi") {
            EXPECT_EQ(done[n].Outcome, TSheetBatch::TOutcome::Failed);
            EXPECT_TRUE(done[n].Message.contains("stopped answering"))
                << qPrintable(done[n].Message);
            EXPECT_FALSE(QFile::exists(dir.filePath(names[n] + ".jpg")));
        } else {
            EXPECT_EQ(done[n].Outcome, TSheetBatch::TOutcome::Written)
                << qPrintable(done[n].Message);
            EXPECT_TRUE(QFile::exists(dir.filePath(names[n] + ".jpg")));
        }
    }

    // Let the stalled worker go on: what it still sends is dropped, so the
    // stalled video keeps its one result and gets no sheet.
    QThread *stuck = batch->Stuck;
    ASSERT_NE(stuck, nullptr);
    batch->Release.release();
    {
        THangGuard guard(120, "the released worker");
        ASSERT_TRUE(stuck->wait(QDeadlineTimer(110000)));
    }
    QCoreApplication::sendPostedEvents(batch.get());
    batch.reset();
    EXPECT_FALSE(QFile::exists(dir.filePath("stall.avi.jpg")));
    const QString printed = ReadAll(results.get());
    EXPECT_EQ(printed.count("stall.avi"), 1) << qPrintable(printed);
    EXPECT_EQ(printed.count("sheet written to"), 3) << qPrintable(printed);
}

} // namespace

namespace
{

// A sheet's header tells the picture as it is shown and names the sound: a
// DVD title spread over two files with MPEG sound, and a phone's clip
// recorded turned (720 x 480 shown 480 x 720), with or without the size of a
// grabbed frame to go by.
TEST(SheetFrames, HeaderFactsTellTheShownPictureAndTheSound)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, auto &&adjust) {
        SampleVideoFormat format;
        format.frames = 50;
        format.spans = 10;
        adjust(format);
        SampleVideo::Write(dir.filePath(name), format);
        return dir.filePath(name);
    };
    const auto dvd = [](SampleVideoFormat &f) {
        f.container = "vob";
        f.videoCodec = "mpeg2video";
        f.audioCodec = "mp2";
    };
    const struct {
        QStringList segments;
        const char *facts;
    } cases[] = {
        {{write("VTS_01_1.VOB", dvd), write("VTS_01_2.VOB", dvd)}, "720 x 480, mpeg2video / mp2,"},
        {{write("phone.mp4",
                [](SampleVideoFormat &f) {
                    f.container = "mp4";
                    f.rotation = 90;
                })},
         "480 x 720, mpeg4,"},
    };
    sheet::TSheetFrames frames;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.facts);
        const QList<sheet::TSheetFrames::TTile> tiles = frames.Grab(c.segments, {}, nullptr);
        ASSERT_EQ(tiles.size(), sheet::TSheetFrames::FrameCount);
        for (const QSize &shown : {tiles.first().Shown.size(), QSize()}) {
            const QStringList facts = frames.Facts("clip", c.segments, shown);
            ASSERT_EQ(facts.size(), 3);
            EXPECT_TRUE(facts[2].startsWith(c.facts)) << qPrintable(facts[2]);
        }
    }
}

} // namespace
