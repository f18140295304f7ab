#include "platform/core/Thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform
{

namespace
{

// One synchronised call waiting for the user-interface thread.
struct TSyncRequest {
    const std::function<void()> *call = nullptr;
    bool done = false;
    std::exception_ptr error;
};

// The process-wide queue of synchronised calls. `wake` tells a WaitFor on the
// user-interface thread that a call arrived or a thread finished; `done` tells
// the workers that their call has run.
struct TSyncQueue {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<TSyncRequest *> pending;
};

TSyncQueue &Queue()
{
    static TSyncQueue queue;
    return queue;
}

} // namespace

bool IsMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

bool CheckSynchronize()
{
    TSyncQueue &q = Queue();
    bool ran = false;
    for (;;) {
        TSyncRequest *request = nullptr;
        {
            std::lock_guard guard(q.lock);
            if (q.pending.empty())
                return ran;
            request = q.pending.front();
            q.pending.pop_front();
        }
        try {
            (*request->call)();
        } catch (...) {
            request->error = std::current_exception();
        }
        {
            std::lock_guard guard(q.lock);
            request->done = true;
        }
        q.done.notify_all();
        ran = true;
    }
}

bool WaitForSynchronizeRequest(int timeoutMs)
{
    TSyncQueue &q = Queue();
    std::unique_lock guard(q.lock);
    return q.wake.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [&] { return !q.pending.empty(); });
}

TThread::TThread() = default;

TThread::~TThread()
{
    if (FThread.joinable()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Resume()
{
    if (FThread.joinable() || Finished())
        return;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    TSyncQueue &q = Queue();
    {
        std::lock_guard guard(q.lock);
        FFinished = true;
    }
    q.wake.notify_all();
}

bool TThread::Finished() const
{
    std::lock_guard guard(Queue().lock);
    return FFinished;
}

void TThread::WaitFor()
{
    if (!FThread.joinable())
        return;
    if (IsMainThread()) {
        TSyncQueue &q = Queue();
        for (;;) {
            CheckSynchronize();
            std::unique_lock guard(q.lock);
            q.wake.wait(guard, [&] { return FFinished || !q.pending.empty(); });
            if (FFinished)
                break;
        }
    }
    FThread.join();
}

void TThread::Synchronize(const std::function<void()> &call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    TSyncQueue &q = Queue();
    TSyncRequest request;
    request.call = &call;
    {
        std::lock_guard guard(q.lock);
        q.pending.push_back(&request);
    }
    q.wake.notify_all();
    // The event loop runs the call when no WaitFor is waiting; a call that a
    // WaitFor ran first leaves nothing for this one to do.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    std::unique_lock guard(q.lock);
    q.done.wait(guard, [&] { return request.done; });
    if (request.error)
        std::rethrow_exception(request.error);
}

} // namespace platform
