#include "imgshare/ImgThreads.h"

#include "imgutils/ImgUtil.h"

#include <algorithm>

namespace imgshare
{

namespace
{

// Clears a flag when the scope ends, whichever way it ends.
class TFlagScope
{
public:
    explicit TFlagScope(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
};

} // namespace

TImgThreads::~TImgThreads()
{
    StopRunning();
    ReapFinished();
}

void TImgThreads::SetWorkers(int count)
{
    FWorkers = std::max(count, 1);
}

void TImgThreads::RequestThumbnail(int id, bool atEnd)
{
    // Requests come from the visible cells, which sit near the end: search
    // from there.
    const auto found = std::find(FQueue.rbegin(), FQueue.rend(), id);
    if (found != FQueue.rend()) {
        FQueue.erase(std::next(found).base());
        FQueue.push_back(id);
        return;
    }
    QueueThumbnail(id, atEnd);
}

void TImgThreads::RequestAndStart(int id, bool atEnd)
{
    RequestThumbnail(id, atEnd);
    StartNext();
}

void TImgThreads::QueueThumbnail(int id, bool atEnd)
{
    if (atEnd)
        FQueue.push_back(id);
    else
        FQueue.push_front(id);
}

void TImgThreads::StartNext()
{
    // Waiting for a finished worker runs the watcher's synchronised calls, and
    // making a job fires OnImageLoad: a call from either that starts or stops
    // work leaves it to this one.
    if (FStarting || FStopping)
        return;
    const TFlagScope starting(FStarting);
    ReapFinished();
    while (int(FRunning.size()) < FWorkers && !FQueue.empty()) {
        FMade = nullptr;
        if (CreateNextWorker() && FMade != nullptr)
            FMade->Resume();
        FMade = nullptr;
    }
}

void TImgThreads::ResumeWork()
{
    StartNext();
}

void TImgThreads::StopWork()
{
    if (!Busy())
        return;
    const TFlagScope stopping(FStopping);
    // A synchronised call run while the workers are waited for may queue new
    // work; what it started is stopped too.
    while (Busy()) {
        FQueue.clear();
        StopRunning();
    }
    ReapFinished();
}

bool TImgThreads::IsCurrent(std::uint64_t token) const
{
    return token != 0 && std::any_of(FRunning.begin(), FRunning.end(),
                                     [token](const auto &w) { return w->Job().Token == token; });
}

void TImgThreads::Completed(std::uint64_t token)
{
    const auto found = std::find_if(FRunning.begin(), FRunning.end(),
                                    [token](const auto &w) { return w->Job().Token == token; });
    if (found != FRunning.end()) {
        FFinished.push_back(std::move(*found));
        FRunning.erase(found);
    }
    StartNext();
}

void TImgThreads::Completed()
{
    if (FRunning.empty())
        StartNext();
    else
        Completed(FRunning.front()->Job().Token);
}

const TImgThread *TImgThreads::Worker() const
{
    return FRunning.empty() ? nullptr : FRunning.back().get();
}

bool TImgThreads::IsRunning(int id) const
{
    return std::any_of(FRunning.begin(), FRunning.end(),
                       [id](const auto &w) { return w->Job().Id == id; });
}

int TImgThreads::TakeNext()
{
    const int id = FQueue.back();
    FQueue.pop_back();
    return id;
}

void TImgThreads::MakeWorker(QObject *receiver, TThumbJob job,
                             std::unique_ptr<imgutils::TImgUtil> loader)
{
    job.Token = ++FLastToken;
    FRunning.push_back(
        std::make_unique<TImgThread>(receiver, std::move(job), std::move(loader), FLoad));
    FMade = FRunning.back().get();
}

void TImgThreads::ReapFinished()
{
    // Taken off the pool before the wait: a call run during the wait sees no
    // worker to reap twice.
    const std::vector<std::unique_ptr<TImgThread>> finished = std::move(FFinished);
    FFinished.clear();
    for (const auto &worker : finished)
        worker->Stop();
}

void TImgThreads::StopRunning()
{
    // Whatever the stopped workers posted is stale from now on: their tokens
    // leave the running set before the wait.
    const std::vector<std::unique_ptr<TImgThread>> running = std::move(FRunning);
    FRunning.clear();
    // All are asked first, so their loaders stop together, then each is waited for.
    for (const auto &worker : running)
        worker->Terminate();
    for (const auto &worker : running)
        worker->Stop();
}

} // namespace imgshare
