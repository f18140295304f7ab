#pragma once
// Progress of one copy, move or link of several items, with Cancel. The
// dialog is made only once the work has run for half a second, so short
// operations (and tests) never show one. Cancel, from the dialog or from
// code, cancels the GCancellable that the running GIO call watches.
// Threading: user-interface thread only; Update lets the dialog's events run
// while a copy is in progress.
#include "platform/shellui/GioPtr.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <memory>

namespace platform
{

class TFileProgress
{
public:
    // `label` names the operation; `totalBytes` is the size of all sources.
    TFileProgress(QString label, qint64 totalBytes);
    ~TFileProgress();
    TFileProgress(const TFileProgress &) = delete;
    TFileProgress &operator=(const TFileProgress &) = delete;

    // The cancellable every GIO call of the operation gets.
    GCancellable *Cancellable() const { return FCancellable.get(); }
    bool Cancelled() const { return g_cancellable_is_cancelled(FCancellable.get()); }
    void Cancel() { g_cancellable_cancel(FCancellable.get()); }

    // `bytes` of the current item are done; the dialog appears after 0.5 s.
    void Update(qint64 bytes);
    // The current item is finished: its `bytes` count as done.
    void ItemDone(qint64 bytes);

    // GFileProgressCallback: `data` is the TFileProgress.
    static void Callback(goffset current, goffset total, gpointer data);

    // Tests watch the progress of every operation from now on (for example to
    // cancel in the middle of a copy); an empty function ends it. Returns the
    // previous one.
    using TUpdateHook = std::function<void(TFileProgress &)>;
    static TUpdateHook SetUpdateHook(TUpdateHook hook);

private:
    QString FLabel;
    qint64 FTotal;
    qint64 FDone = 0;
    QElapsedTimer FClock;
    TGObjectPtr<GCancellable> FCancellable;
    std::unique_ptr<QProgressDialog> FDialog;
};

} // namespace platform
