#pragma once
// Work that may wait until the processors have nothing better to do: writing
// the desktop's shared thumbnail cache entries, which a first screen of
// thumbnails does not need. Posted jobs run one after another, in order, on a
// thread of their own at the scheduler's idle priority, so they take no time
// from the renders of the cells still empty; the backlog is bounded (a post
// beyond it is refused and the caller runs the job itself, so memory never
// grows with a folder's size), and the destructor runs what is still pending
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
    explicit TDeferredWrites(std::size_t maxPending = DefaultMaxPending);
    ~TDeferredWrites();
    TDeferredWrites(const TDeferredWrites &) = delete;
    TDeferredWrites &operator=(const TDeferredWrites &) = delete;

    // Queues `job`; false (and `job` not taken) when maxPending jobs wait.
    bool Post(std::function<void()> &job);

    // Enough for a few screens of thumbnail entries (about 4 MB of pictures
    // at the normal size).
    static constexpr std::size_t DefaultMaxPending = 96;

private:
    void Run();

    const std::size_t FMaxPending;
    std::mutex FMutex;
    std::condition_variable FWake; // a job was posted, or the end has come
    std::deque<std::function<void()>> FJobs;
    bool FEnding = false;
    std::thread FThread; // last: starts after the members above exist
};

} // namespace imgutils
