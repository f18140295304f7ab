#pragma once
// Progress of one file job (a copy, move or link of several items, or a
// Trash), with Cancel. The job's worker reports its bytes here; the
// user-interface thread reads the fraction done for the progress dialog and
// cancels. Cancel, from the dialog or from code, cancels the GCancellable that
// the running GIO call watches.
// Threading: Update, ItemDone, SetTotal and the GIO callback run on the job's
// worker; Permille, Cancel and Cancelled on any thread (atomics and GIO's
// thread-safe cancellable). The update hook runs on the worker.
#include "platform/shellui/GioPtr.h"

#include <QString>
#include <atomic>
#include <functional>

namespace platform
{

class TFileProgress
{
public:
    TFileProgress();
    TFileProgress(const TFileProgress &) = delete;
    TFileProgress &operator=(const TFileProgress &) = delete;

    // The cancellable every GIO call of the job gets.
    GCancellable *Cancellable() const { return FCancellable.get(); }
    bool Cancelled() const { return g_cancellable_is_cancelled(FCancellable.get()); }
    void Cancel() { g_cancellable_cancel(FCancellable.get()); }

    // The size of all sources, once the worker has measured them.
    void SetTotal(qint64 bytes);
    // `bytes` of the current item are done.
    void Update(qint64 bytes);
    // The current item is finished: its `bytes` count as done.
    void ItemDone(qint64 bytes);
    // The part done, 0 to 1000.
    int Permille() const;

    // GFileProgressCallback: `data` is the TFileProgress.
    static void Callback(goffset current, goffset total, gpointer data);

    // Tests watch the progress of every job from now on (for example to cancel
    // in the middle of a copy, or to hold the worker until the test lets it
    // go); an empty function ends it. The hook runs on the job's worker, at
    // every report. Returns the previous one. Set it only while no job runs.
    using TUpdateHook = std::function<void(TFileProgress &)>;
    static TUpdateHook SetUpdateHook(TUpdateHook hook);

private:
    std::atomic<qint64> FTotal{1};
    std::atomic<qint64> FDone{0};    // items finished
    std::atomic<qint64> FCurrent{0}; // of the item in progress
    TGObjectPtr<GCancellable> FCancellable;
};

} // namespace platform
