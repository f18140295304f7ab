#pragma once
// Work that may wait until the processors have nothing better to do: writing
// the desktop's shared thumbnail cache entries, which a first screen of
// thumbnails does not need. Posted jobs run one after another, in order, on a
// thread of their own at the scheduler's idle priority, so they take no time
// from the renders of the cells still empty; the backlog is bounded by the
// bytes its jobs hold (a post beyond it is refused and the caller runs the
// job itself, so memory never grows with a folder's size), and the destructor
// runs what is still pending
// before it returns, so nothing posted is lost when the program ends
// normally.
//
// Threading: Post from any thread. Ownership: shared by the loaders
// that post to it (a job must not own the object it is posted to).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace imgutils
{

class TDeferredWrites
{
public:
    explicit TDeferredWrites(std::size_t maxPendingBytes = DefaultMaxPendingBytes);
    ~TDeferredWrites();
    TDeferredWrites(const TDeferredWrites &) = delete;
    TDeferredWrites &operator=(const TDeferredWrites &) = delete;

    // Queues `job`, which holds `bytes` of memory until it has run; false
    // (and `job` not taken) when the jobs waiting would then hold more than
    // maxPendingBytes. A job is always taken when none waits.
    bool Post(std::function<void()> &job, std::size_t bytes);

    // A few screens of thumbnail entries: about a hundred at the normal size.
    static constexpr std::size_t DefaultMaxPendingBytes = 4 << 20;

private:
    void Run();

    struct TJob {
        std::function<void()> Run;
        std::size_t Bytes;
    };

    const std::size_t FMaxPendingBytes;
    std::mutex FMutex;
    std::condition_variable FWake; // a job was posted, or the end has come
    std::deque<TJob> FJobs;
    std::size_t FPendingBytes = 0;
    bool FEnding = false;
    std::thread FThread; // last: starts after the members above exist
};

} // namespace imgutils
