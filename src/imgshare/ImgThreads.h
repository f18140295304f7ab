#pragma once
// The thumbnail worker pool: a queue of item Ids and up to Workers worker
// threads (one unless the owner asks for more).
//
// Scheduling policy
// - One file per job, on a new lowered-priority thread per job; at most
//   Workers jobs run at once, and no thread runs while there is nothing to do.
//   With Workers = 1 the pool runs one file at a time, in the order below;
//   with more, the next jobs start in that same order, and their completions
//   may arrive in any order.
// - The last entry of the queue is the next job. Painting a cell that has no
//   picture requests its item (RequestAndStart):
//   * without look-ahead the panel empties the queue before it repaints the
//     visible range and paints the cells from the first to the last; a request
//     that finds a free worker starts at once, every other one goes to the far
//     end (the front), so the visible cells render in painting order and a
//     scroll drops everything that was queued for cells no longer visible;
//   * with look-ahead the queue is kept, the panel paints the visible cells from
//     the last to the first and every request moves (or appends) its Id to the
//     near end, so the first visible cell is next; the Ids that the folder
//     listing queued at the far end (QueueThumbnail) run after every visible
//     one, in listing order. Queueing at either end takes constant time.
// - Visible first: a request always overtakes the look-ahead entries.
// - Each job is a snapshot (Id, path, box, kind, a copy of the loader's
//   settings) with a loader of its own; workers share nothing but the caches
//   their loaders consult, which guard themselves.
// - Stale results: every job carries a token; the pool remembers the tokens of
//   the jobs running, and a completion with any other token (a worker stopped
//   after it had posted, a job of a list that was cleared since) changes
//   nothing at all: not Busy, not an item. The worker delivers its own picture
//   inside the completion, so no later job can overwrite a thumbnail before it
//   is taken.
// - A loader that throws ends its job with a failure completion (the item
//   shows its icon); it never leaves the pool waiting.
// - StopWork, which runs before anything clears, refills or sorts the items,
//   empties the queue, asks every running worker to stop and waits for all of
//   them. The loaders check the request between their steps (scan lines, rows,
//   packets), so a slow render ends early and posts nothing.
//
// Threading: every operation runs on the user-interface thread; only the
// workers' Execute runs elsewhere. Ownership: owned by the panel; owns its
// workers.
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

    // How many jobs may run at once (at least 1; default 1). A lower count
    // lets the running jobs finish.
    int Workers() const { return FWorkers; }
    void SetWorkers(int count);

    // An Id already queued moves to the near end (it becomes the next job);
    // a new one is appended there (atEnd) or inserted at the far end.
    void RequestThumbnail(int id, bool atEnd);
    // RequestThumbnail, then StartNext.
    void RequestAndStart(int id, bool atEnd);
    // Appends (atEnd) or inserts at the far end, without looking for the Id.
    void QueueThumbnail(int id, bool atEnd);
    // Empties the queue; running workers go on.
    void ClearQueue() { FQueue.clear(); }
    // Starts queued jobs while fewer than Workers run.
    void StartNext();
    // After a folder was read: StartNext.
    void ResumeWork();
    // When Busy: empties the queue, stops and frees every worker, clears Busy.
    void StopWork();

    // Whether a completion belongs to a job now running. Only then may the
    // caller take its result and call Completed with the token.
    bool IsCurrent(std::uint64_t token) const;
    // That job's completion was handled: it no longer counts as running, and
    // the next job is started.
    void Completed(std::uint64_t token);
    // Completed for the job started first (with one worker: the current one).
    void Completed();

    // Some job runs whose completion has not been handled.
    bool Busy() const { return !FRunning.empty(); }
    int Running() const { return int(FRunning.size()); }
    // The queue, the next job last.
    std::vector<int> Queue() const { return {FQueue.begin(), FQueue.end()}; }
    // The most recently started job still running; null when none runs.
    const TImgThread *Worker() const;
    // Tests replace the loader call of the workers started from now on.
    void SetLoadFunction(TLoadFunction load) { FLoad = std::move(load); }

protected:
    // Takes the next Id off the queue and makes a suspended worker for it
    // (through MakeWorker); false when that Id yields no job.
    virtual bool CreateNextWorker() = 0;
    // Takes the near-end Id off the queue.
    int TakeNext();
    // Whether a running job renders the Id (a second job for it would only
    // repeat the work).
    bool IsRunning(int id) const;
    // Adds the job's worker to the running ones, with a fresh token.
    void MakeWorker(QObject *receiver, TThumbJob job, std::unique_ptr<imgutils::TImgUtil> loader);

private:
    // Waits for and frees the workers whose completions were handled.
    void ReapFinished();
    // Stops every running worker (all asked first, then waited for).
    void StopRunning();

    std::deque<int> FQueue; // the back is the next job
    int FWorkers = 1;
    std::vector<std::unique_ptr<TImgThread>> FRunning; // in starting order
    std::vector<std::unique_ptr<TImgThread>> FFinished;
    TImgThread *FMade = nullptr; // set by MakeWorker during CreateNextWorker
    bool FStarting = false;
    bool FStopping = false;
    std::uint64_t FLastToken = 0;
    TLoadFunction FLoad;
};

} // namespace imgshare
