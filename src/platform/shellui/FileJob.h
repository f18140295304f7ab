#pragma once
// A file job: copying, moving, linking or trashing items on a worker thread
// of its own, so a slow or hung file system never freezes the user interface.
//
// - The worker runs the job's work function; it touches no widget. What it
//   must ask the user (a name conflict, deleting for good) it hands to the
//   user-interface thread with OnUiThread and waits for the answer.
// - A caller that starts a job waits up to ShortWorkMs for it (WaitBriefly),
//   answering its questions meanwhile: short work (a rename, a few small
//   files) then ends before the caller returns, exactly as if it had run
//   there. Work still running after that goes on in the background with a
//   progress dialog and its Cancel button; the user-interface thread runs
//   its events meanwhile. Time spent in a question does not count.
// - While a job runs, its items (the paths it reads, writes or removes) are
//   busy: a job whose items are, contain or lie inside busy ones is refused
//   (Start reports which item through IShellPrompts::ShowError and returns
//   null), and so is a job into a folder that is busy.
// - When the work is done the user-interface thread finishes the job: the
//   thread is joined, the dialog closed, the items freed, and the functions
//   given to WhenEnded run in order.
// Threading: Start, WaitBriefly, WaitForEnd, WhenEnded, Cancel and the busy
// checks on the user-interface thread only; OnUiThread and Progress on the
// worker. Ownership: a running job is kept by the list of running jobs until
// it has ended; callers may keep it longer through the shared pointer.
#include "platform/shellui/FileProgress.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{

class TFileJob : public std::enable_shared_from_this<TFileJob>
{
public:
    using TWork = std::function<void(TFileJob &)>;

    // How long a caller waits for a job before it goes on in the background.
    static constexpr int ShortWorkMs = 500;

    // Starts `work` on a worker thread. `items` are the paths the job reads,
    // writes or removes; `into` (may be empty) the folder it writes into.
    // `label` names the job in its progress dialog. Null when an item is busy.
    static std::shared_ptr<TFileJob> Start(QString label, QStringList items, QString into,
                                           TWork work);
    // The first of `paths` that is, contains or lies inside an item of a
    // running job; empty when none. `into` is checked as a folder written to.
    static QString BusyItem(const QStringList &paths, const QString &into = {});
    // The message that refuses work on the busy `item`.
    static QString BusyMessage(const QString &item);
    // How many jobs have not ended yet.
    static int RunningCount();

    ~TFileJob();
    TFileJob(const TFileJob &) = delete;
    TFileJob &operator=(const TFileJob &) = delete;

    // ---- worker side ----
    TFileProgress &Progress() { return FProgress; }
    // Runs `ask` on the user-interface thread and waits for it. False (not
    // run) when the job was abandoned because the program is ending.
    bool OnUiThread(std::function<void()> ask);

    // ---- user-interface side ----
    // Waits up to ShortWorkMs for the work, answering its questions; true
    // when the job has ended (and was finished). Otherwise shows the progress
    // dialog and returns.
    bool WaitBriefly();
    // Runs the events of the user-interface thread until the job has ended.
    void WaitForEnd();
    // `done` runs once the job has ended (at once when it has).
    void WhenEnded(std::function<void()> done);
    bool Ended() const { return FFinished; }
    void Cancel() { FProgress.Cancel(); }
    // The job's progress dialog; null before the job went to the background
    // and after it ended.
    QProgressDialog *Dialog() const { return FDialog.data(); }

private:
    TFileJob(QString label, QStringList items, QString into);
    void Run(TWork work);
    // Runs the question the worker waits on, if any.
    void Serve();
    // Joins the worker, closes the dialog, frees the items, runs WhenEnded's
    // functions. Once only.
    void Finish();
    void ShowDialog();
    void PostToUi(void (TFileJob::*member)());

    QString FLabel;
    QStringList FItems;
    QString FInto;
    TFileProgress FProgress;
    std::thread FThread;

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::function<void()> FQuestion; // the worker waits for it while set
    bool FAnswered = false;
    bool FWorkDone = false;
    bool FAbandoned = false;

    bool FFinished = false; // user-interface thread only, as below
    bool FFinishing = false;
    std::vector<std::function<void()>> FWhenEnded;
    QPointer<QProgressDialog> FDialog;
    std::unique_ptr<QTimer> FTicker;
};

} // namespace platform
