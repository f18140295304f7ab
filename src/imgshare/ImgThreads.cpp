#include "imgshare/ImgThreads.h"

#include "imgutils/ImgUtil.h"

#include <algorithm>

namespace imgshare
{

TImgThreads::~TImgThreads()
{
    ReapWorker();
}

void TImgThreads::RequestThumbnail(int id, bool atEnd)
{
    const auto found = std::find(FQueue.begin(), FQueue.end(), id);
    if (found != FQueue.end()) {
        FQueue.erase(found);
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
    if (FBusy)
        return;
    FBusy = true;
    ReapWorker();
    // Waiting for the old worker runs the watcher's synchronised calls; one of
    // them may have stopped the pool, or started the next job already.
    if (FWorker)
        return;
    FBusy = true;
    while (!FQueue.empty()) {
        if (CreateNextWorker()) {
            FWorker->Resume();
            return;
        }
    }
    FBusy = false;
}

void TImgThreads::ResumeWork()
{
    if (!FBusy)
        StartNext();
}

void TImgThreads::StopWork()
{
    // A synchronised call run while the worker is waited for may start new
    // work; that is stopped too.
    while (FBusy) {
        FQueue.clear();
        ReapWorker();
        if (!FWorker)
            FBusy = false;
    }
}

void TImgThreads::Completed()
{
    FBusy = false;
    StartNext();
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
    FCurrentToken = job.Token;
    FWorker = std::make_unique<TImgThread>(receiver, std::move(job), std::move(loader), FLoad);
}

void TImgThreads::ReapWorker()
{
    // Whatever the reaped worker posted is stale from now on.
    FCurrentToken = 0;
    // Taken off the pool before the wait: a call run during the wait sees no
    // worker to stop twice.
    const std::unique_ptr<TImgThread> worker = std::move(FWorker);
    if (worker)
        worker->Stop();
}

} // namespace imgshare
