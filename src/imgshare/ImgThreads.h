#pragma once
// The thumbnail worker pool: a queue of item Ids and at most one worker thread.
//
// Scheduling policy
// - One file at a time, on a new lowered-priority thread per job; no thread
//   runs while there is nothing to do.
// - The last entry of the queue is the next job. Painting a cell that has no
//   picture requests its item (RequestAndStart):
//   * without look-ahead the panel empties the queue before it repaints the
//     visible range and paints the cells from the first to the last; a request
//     that finds the pool idle starts at once, every other one goes to the far
//     end (the front), so the visible cells render in painting order and a
//     scroll drops everything that was queued for cells no longer visible;
//   * with look-ahead the queue is kept, the panel paints the visible cells from
//     the last to the first and every request moves (or appends) its Id to the
//     near end, so the first visible cell is next; the Ids that the folder
//     listing queued at the far end (QueueThumbnail) run after every visible
//     one, in listing order.
// - Visible first: a request always overtakes the look-ahead entries.
// - Stale results: every job carries a token; the pool remembers the current
//   job's token, and a completion with any other token (a worker stopped after
//   it had posted, a job of a list that was cleared since) changes nothing at
//   all: not Busy, not an item. The worker delivers its own picture inside the
//   completion, so no later job can overwrite a thumbnail before it is taken.
// - StopWork, which runs before anything clears, refills or sorts the items,
//   empties the queue and waits for a running worker; a render in progress is
//   not interrupted.
//
// Threading: every operation runs on the user-interface thread; only the
// worker's Execute runs elsewhere. Ownership: owned by the panel; owns the
// current worker.
#include "imgshare/ImgThread.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace imgshare
{

class TImgThreads
{
public:
    TImgThreads() = default;
    virtual ~TImgThreads();
    TImgThreads(const TImgThreads &) = delete;
    TImgThreads &operator=(const TImgThreads &) = delete;

    // An Id already queued moves to the near end (it becomes the next job);
    // a new one is appended there (atEnd) or inserted at the far end.
    void RequestThumbnail(int id, bool atEnd);
    // RequestThumbnail, then StartNext.
    void RequestAndStart(int id, bool atEnd);
    // Appends (atEnd) or inserts at the far end, without looking for the Id.
    void QueueThumbnail(int id, bool atEnd);
    // Empties the queue; a running worker goes on.
    void ClearQueue() { FQueue.clear(); }
    // Starts the next job unless Busy.
    void StartNext();
    // After a folder was read: StartNext unless Busy.
    void ResumeWork();
    // When Busy: empties the queue, stops and frees the worker, clears Busy.
    void StopWork();

    // Whether a completion belongs to the job now running. Only then may the
    // caller take its result and call Completed.
    bool IsCurrent(std::uint64_t token) const { return FBusy && token == FCurrentToken; }
    // The current job's completion was handled: Busy is cleared and the next
    // job started.
    void Completed();

    bool Busy() const { return FBusy; }
    // A copy of the queue, the far end first.
    std::vector<int> Queue() const { return {FQueue.begin(), FQueue.end()}; }
    const TImgThread *Worker() const { return FWorker.get(); }
    // Tests replace the loader call of the workers started from now on.
    void SetLoadFunction(TLoadFunction load) { FLoad = std::move(load); }

protected:
    // Takes the next Id off the queue and makes a suspended worker for it
    // (through MakeWorker); false when that Id yields no job.
    virtual bool CreateNextWorker() = 0;
    // Takes the near-end Id off the queue.
    int TakeNext();
    // Makes the job's worker the current one, with a fresh token.
    void MakeWorker(QObject *receiver, TThumbJob job, std::unique_ptr<imgutils::TImgUtil> loader);

private:
    void ReapWorker();

    // The back is the next job; the listing's look-ahead goes in at the front,
    // which a deque takes in constant time.
    std::deque<int> FQueue;
    bool FBusy = false;
    std::unique_ptr<TImgThread> FWorker;
    std::uint64_t FCurrentToken = 0;
    std::uint64_t FLastToken = 0;
    TLoadFunction FLoad;
};

} // namespace imgshare
