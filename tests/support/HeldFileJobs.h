#pragma once
// While it lives, every file job's worker stops at its first progress report
// (a copied file is then still under its partial name, a moved or trashed
// item already gone) and waits there until Release, so a test can act while a
// job is running. The wait is bounded (HoldLimitMs): a program that ran the
// job on the user-interface thread is not hung for ever, it fails. The end
// releases, waits for every job to end (running events) and puts the
// previous hook back.
#include "platform/shellui/FileJob.h"
#include "platform/shellui/FileProgress.h"

#include <QTest>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace testsupport
{

class THeldFileJobs
{
public:
    static constexpr int HoldLimitMs = 10000;

    THeldFileJobs()
        : FPrevious(
              platform::TFileProgress::SetUpdateHook([this](platform::TFileProgress &) { Hold(); }))
    {
    }
    ~THeldFileJobs()
    {
        Release();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return platform::TFileJob::RunningCount() == 0; }, HoldLimitMs));
        platform::TFileProgress::SetUpdateHook(FPrevious);
    }
    THeldFileJobs(const THeldFileJobs &) = delete;
    THeldFileJobs &operator=(const THeldFileJobs &) = delete;

    // Whether a worker waits at the hold now.
    bool Holding()
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FWaiting > 0;
    }
    // Runs events until a worker waits at the hold (false after `ms`).
    bool WaitUntilHeld(int ms = HoldLimitMs)
    {
        return QTest::qWaitFor([this] { return Holding(); }, ms);
    }
    // Lets every worker go on, now and from now on.
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FReleased = true;
        }
        FChanged.notify_all();
    }

private:
    void Hold()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        ++FWaiting;
        FChanged.wait_for(lock, std::chrono::milliseconds(HoldLimitMs),
                          [this] { return FReleased; });
        --FWaiting;
    }

    platform::TFileProgress::TUpdateHook FPrevious;
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FWaiting = 0;
    bool FReleased = false;
};

} // namespace testsupport
