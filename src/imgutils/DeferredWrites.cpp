#include "DeferredWrites.h"

#include <pthread.h>
#include <sched.h>

namespace imgutils
{

TDeferredWrites::TDeferredWrites(std::size_t maxPendingBytes)
    : FMaxPendingBytes(maxPendingBytes), FThread([this] { Run(); })
{
}

TDeferredWrites::~TDeferredWrites()
{
    // What is left is written now, at normal priority where the scheduler
    // allows it, so a busy machine does not hold up the end.
    sched_param normal{};
    ::pthread_setschedparam(FThread.native_handle(), SCHED_OTHER, &normal);
    {
        const std::lock_guard lock(FMutex);
        FEnding = true;
    }
    FWake.notify_one();
    FThread.join();
}

bool TDeferredWrites::Post(std::function<void()> &job, std::size_t bytes)
{
    {
        const std::lock_guard lock(FMutex);
        if (!FJobs.empty() && FPendingBytes + bytes > FMaxPendingBytes)
            return false;
        FJobs.push_back({std::move(job), bytes});
        FPendingBytes += bytes;
    }
    FWake.notify_one();
    return true;
}

void TDeferredWrites::Run()
{
    // Idle priority: the thread runs only on a processor nothing else wants.
    // Where the scheduler refuses, the jobs simply run at normal priority.
    sched_param idle{};
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle);
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FEnding || !FJobs.empty(); });
        if (FJobs.empty())
            return; // ending, and nothing left to write
        TJob job = std::move(FJobs.front());
        FJobs.pop_front();
        lock.unlock();
        try {
            job.Run();
        } catch (...) {
            // A cache entry that cannot be written is simply not there.
        }
        job.Run = nullptr;
        lock.lock();
        FPendingBytes -= job.Bytes;
    }
}

} // namespace imgutils
