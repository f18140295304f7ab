#pragma once
// A worker thread with the program's synchronised call. A thread object is made
// suspended; Resume starts its Execute once. Terminate only raises a flag that
// Execute polls. Synchronize, called by the worker, runs a function on the
// user-interface thread and waits for it; WaitFor, called on the user-interface
// thread, keeps running such calls while it waits, so stopping a worker that is
// delivering a result never deadlocks and never drops that result.
//
// Threading and ownership: the object is owned by whoever made it (never by
// itself) and is created, resumed, waited for and freed on one thread, normally
// the user-interface thread. A derived class must stop its thread (Terminate and
// WaitFor) before its own members go away; the base destructor does the same as
// a last resort for threads that were never stopped.
#include "platform/core/Persistent.h"

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace platform
{

class TThread : public TObject
{
public:
    TThread();
    ~TThread() override;
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    // Starts Execute on a new thread; nothing when it was started before.
    void Resume();
    // Asks Execute to end at its next check.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // The flag Terminate raises, for a TCancelScope of the thread's job.
    const std::atomic<bool> &TerminatedFlag() const { return FTerminated; }
    // True once Execute has returned (or thrown).
    bool Finished() const;
    // Waits until Execute has returned; nothing when the thread never started.
    // On the user-interface thread it runs the synchronised calls of all threads
    // meanwhile.
    void WaitFor();
    // What Execute threw, if anything.
    std::exception_ptr FatalException() const { return FFatalException; }

protected:
    // The thread body.
    virtual void Execute() = 0;
    // Runs `call` on the user-interface thread and returns when it has run; an
    // exception it throws is rethrown here. Called on the user-interface thread
    // itself, it simply runs `call`.
    static void Synchronize(const std::function<void()> &call);

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    bool FFinished = false; // guarded by the synchronisation lock
    std::exception_ptr FFatalException;
};

// Runs the synchronised calls that worker threads are waiting for; true when one
// ran. User-interface thread only; the application's event loop calls it too.
bool CheckSynchronize();

// Waits up to `timeoutMs` until some worker waits for a synchronised call that
// has not run yet; true when one does. Runs nothing. User-interface thread only.
bool WaitForSynchronizeRequest(int timeoutMs);

// True on the thread that runs the application's event loop.
bool IsMainThread();

} // namespace platform
