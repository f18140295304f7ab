/*
 * Runs a file operation on a worker thread while the user-interface thread waits briefly and then
 * shows a progress dialog. RunningJobs keeps a job alive from Start until Finish, and BusyItem
 * consults it to refuse overlapping work. The worker hands a question over in FQuestion and blocks
 * until Serve has answered it; FMutex guards that exchange and FWorkDone, and FChanged signals
 * changes to them. Finish is reached from WaitBriefly or through a queued event, and the first
 * call that finds the work done cleans up and runs the callbacks.
 */
#include "platform/shellui/FileJob.h"

#include "platform/shellui/ShellPrompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace platform
{

namespace
{

constexpr int DialogSteps = 1000;
constexpr int DialogTickMs = 100;

std::vector<std::shared_ptr<TFileJob>> &RunningJobs()
{
    static std::vector<std::shared_ptr<TFileJob>> jobs;
    return jobs;
}

// True when `path` is `folder` or lies below it.
bool Inside(const QString &path, const QString &folder)
{
    // Adding a slash to the root would give "//", which no cleaned path starts with. For other
    // folders the slash keeps "/a/bc" out of "/a/b".
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString Clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TFileJob::TFileJob(QString label, QStringList items, QString into)
    : FLabel(std::move(label)), FItems(std::move(items)), FInto(std::move(into))
{
    for (QString &item : FItems)
        item = Clean(item);
}

TFileJob::~TFileJob()
{
    // Only a job that never finished gets here with its worker alive: the
    // program is ending. Its questions are no longer answered.
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FAbandoned = true;
    }
    FChanged.notify_all();
    // Joining must follow the flag and the wake-up above: a worker blocked in OnUiThread would
    // otherwise wait for an answer that this thread, stuck in join, could not give.
    if (FThread.joinable()) {
        FProgress.Cancel();
        FThread.join();
    }
    if (!QCoreApplication::instance()) {
        // Widgets and timers cannot go without the application any more.
        (void)FTicker.release();
        return;
    }
    FTicker.reset();
    delete FDialog.data();
}

std::shared_ptr<TFileJob> TFileJob::Start(QString label, QStringList items, QString into,
                                          TWork work)
{
    const QString busy = BusyItem(items, into);
    if (!busy.isEmpty()) {
        IShellPrompts::Current().ShowError(BusyMessage(busy));
        return nullptr;
    }
    // GIO sets up its modules at its first use, which can take longer than the
    // short wait: done here, once, so that it never counts as the job's work.
    (void)g_vfs_get_default();
    std::shared_ptr<TFileJob> job(new TFileJob(std::move(label), std::move(items), into));
    // Shared ownership and the list entry must exist before the worker starts: PostToUi takes a
    // weak reference, and Finish removes the entry.
    RunningJobs().push_back(job);
    job->Run(std::move(work));
    return job;
}

QString TFileJob::BusyItem(const QStringList &paths, const QString &into)
{
    const QString folder = into.isEmpty() ? QString() : Clean(into);
    for (const std::shared_ptr<TFileJob> &job : RunningJobs()) {
        for (const QString &item : job->FItems) {
            for (const QString &path : paths) {
                const QString p = Clean(path);
                // Overlap counts in both directions: while "/a/b" is in use, "/a" and "/a/b/c" are
                // both refused. The destination is refused only at or below a busy item, so "/a"
                // is still accepted as one.
                if (Inside(p, item) || Inside(item, p))
                    return path;
            }
            if (!folder.isEmpty() && Inside(folder, item))
                return into;
        }
    }
    return {};
}

QString TFileJob::BusyMessage(const QString &item)
{
    return QStringLiteral("\"%1\" is in use by a file operation that is still running. Try again "
                          "when it has finished.")
        .arg(QFileInfo(item).fileName());
}

int TFileJob::RunningCount()
{
    return int(RunningJobs().size());
}

void TFileJob::Run(TWork work)
{
    FThread = std::thread([this, work = std::move(work)] {
        work(*this);
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            // Set before Finish is posted, because Finish returns at once while this is false.
            FWorkDone = true;
        }
        FChanged.notify_all();
        PostToUi(&TFileJob::Finish);
    });
}

void TFileJob::PostToUi(void (TFileJob::*member)())
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The job may be gone by the time the event is handled: it holds itself
    // only through a weak reference.
    QMetaObject::invokeMethod(
        app,
        [weak = weak_from_this(), member] {
            if (const std::shared_ptr<TFileJob> job = weak.lock())
                ((*job).*member)();
        },
        Qt::QueuedConnection);
}

// Called on the worker: publishes one question and blocks until it is answered. It is announced
// twice, by FChanged for a thread in WaitBriefly and by a queued Serve for a running event loop;
// whichever comes first takes it. False means the job was abandoned.
bool TFileJob::OnUiThread(std::function<void()> ask)
{
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FAbandoned)
            return false;
        FQuestion = std::move(ask);
        FAnswered = false;
    }
    FChanged.notify_all();
    PostToUi(&TFileJob::Serve);
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FAnswered || FAbandoned; });
    return FAnswered;
}

void TFileJob::Serve()
{
    std::function<void()> question;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        question = std::move(FQuestion);
        // A moved-from std::function has no specified content, and WaitBriefly and later Serve
        // calls rely on this being empty.
        FQuestion = nullptr;
    }
    if (!question)
        return;
    // Runs without the lock, since a question may run a nested event loop in which another Serve
    // locks the same mutex.
    question();
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FAnswered = true;
    }
    FChanged.notify_all();
}

bool TFileJob::WaitBriefly()
{
    using Clock = std::chrono::steady_clock;
    if (FFinished)
        return true;
    auto deadline = Clock::now() + std::chrono::milliseconds(ShortWorkMs);
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FWorkDone) {
        // No event loop runs during this wait, so the queued Serve cannot arrive and the question
        // has to be taken here.
        if (FQuestion) {
            // The time the user takes to answer is not the work's.
            lock.unlock();
            Serve();
            deadline = Clock::now() + std::chrono::milliseconds(ShortWorkMs);
            lock.lock();
            continue;
        }
        if (!FChanged.wait_until(lock, deadline, [this] { return FWorkDone || bool(FQuestion); })) {
            lock.unlock();
            ShowDialog();
            return false;
        }
    }
    // Finish locks the same non-recursive mutex.
    lock.unlock();
    Finish();
    return true;
}

void TFileJob::WaitForEnd()
{
    if (WaitBriefly())
        return;
    QEventLoop loop;
    WhenEnded([&loop] { loop.quit(); });
    // If the job has already ended, WhenEnded called quit() at once, which has no effect on a loop
    // not yet running; exec() would then never return.
    if (!FFinished)
        loop.exec();
}

void TFileJob::WhenEnded(std::function<void()> done)
{
    if (FFinished)
        done();
    else
        FWhenEnded.push_back(std::move(done));
}

void TFileJob::Finish()
{
    if (FFinishing)
        return;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (!FWorkDone)
            return;
    }
    FFinishing = true;
    const std::shared_ptr<TFileJob> self = shared_from_this(); // the list lets go below
    FThread.join();
    FTicker.reset();
    delete FDialog.data();
    auto &running = RunningJobs();
    running.erase(std::remove(running.begin(), running.end(), self), running.end());
    // Set after the job has left the list and before the callbacks run, so a callback can start a
    // new job on the same items, and a WhenEnded call made from one runs at once.
    FFinished = true;
    const std::vector<std::function<void()>> done = std::move(FWhenEnded);
    FWhenEnded.clear();
    for (const std::function<void()> &f : done)
        f();
}

void TFileJob::ShowDialog()
{
    if (FDialog || FFinished || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Not modal: the rest of the window stays usable while the job runs.
    FDialog =
        new QProgressDialog(FLabel, QCoreApplication::translate("platform::TFileJob", "Cancel"), 0,
                            DialogSteps, QApplication::activeWindow());
    // Otherwise the dialog would reset and hide itself on reaching 1000, although the work may
    // still be running; Finish removes it.
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setMinimumDuration(0);
    FDialog->setAttribute(Qt::WA_ShowWithoutActivating); // the keyboard stays where it was
    QObject::connect(FDialog.data(), &QProgressDialog::canceled, FDialog.data(),
                     [this] { Cancel(); });
    FDialog->setValue(FProgress.Permille());
    FDialog->show();
    FTicker = std::make_unique<QTimer>();
    QObject::connect(FTicker.get(), &QTimer::timeout, FTicker.get(), [this] {
        if (FDialog)
            FDialog->setValue(FProgress.Permille());
    });
    FTicker->start(DialogTickMs);
}

} // namespace platform
