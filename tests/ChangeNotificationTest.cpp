// The folder change primitives and the worker thread with its synchronised call.
#include "platform/notify/ChangeNotification.h"
#include "TestSupport.h"
#include "platform/core/Thread.h"
#include "platform/notify/StopEvent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

using platform::TChangeNotification;
using platform::TStopEvent;
using namespace platform;

namespace
{

// Covers files and folders being made, removed or renamed directly in the watched folder; writes
// and mode changes do not count under it, as the cases below expect.
constexpr std::uint32_t kDefault = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

// One row of the table: a change made while a watch with `filter` is open, and whether that watch
// has to report it. True expects wrChange from Wait, false expects wrStop.
struct TChangeCase {
    const char *name;
    std::uint32_t filter;
    // Gets the path of a fresh folder and must finish its change before returning, because the
    // wait comes straight after it.
    std::function<void(const QString &dir)> change;
    bool reported;
};

// Closing the file on return flushes the bytes, so the write has reached the folder before the
// caller goes on to wait. With Append, "hello" grows from 5 to 11 bytes. A failed open ends only
// this helper, not the calling test.
void Write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    f.write(bytes);
}

// Each case's folder holds "old.txt" (5 bytes) and a sub-folder "sub" before
// the watch starts.
const TChangeCase kCases[] = {
    {"create file", kDefault, [](const QString &d) { testsupport::writeFile(d + "/new.txt", "x"); },
     true},
    {"delete file", kDefault, [](const QString &d) { QFile::remove(d + "/old.txt"); }, true},
    {"rename file", kDefault,
     [](const QString &d) { QFile::rename(d + "/old.txt", d + "/renamed.txt"); }, true},
    {"create folder", kDefault, [](const QString &d) { QDir(d).mkdir("made"); }, true},
    {"remove folder", kDefault, [](const QString &d) { QDir(d).rmdir("sub"); }, true},
    {"write contents", kDefault,
     [](const QString &d) { Write(d + "/old.txt", "grown!", QIODevice::Append); }, false},
    {"change mode", kDefault,
     [](const QString &d) { ::chmod(QFile::encodeName(d + "/old.txt").constData(), 0600); }, false},
    {"file in sub-folder", kDefault,
     [](const QString &d) { testsupport::writeFile(d + "/sub/deep.txt", "x"); }, false},
    {"folder with file filter", FILE_NOTIFY_CHANGE_FILE_NAME,
     [](const QString &d) { QDir(d).mkdir("made"); }, false},
    {"file with folder filter", FILE_NOTIFY_CHANGE_DIR_NAME,
     [](const QString &d) { testsupport::writeFile(d + "/new.txt", "x"); }, false},
    {"mode with attributes", FILE_NOTIFY_CHANGE_ATTRIBUTES,
     [](const QString &d) { ::chmod(QFile::encodeName(d + "/old.txt").constData(), 0600); }, true},
    {"write with size", FILE_NOTIFY_CHANGE_SIZE,
     [](const QString &d) { Write(d + "/old.txt", "grown!", QIODevice::Append); }, true},
    {"read with last access", FILE_NOTIFY_CHANGE_LAST_ACCESS,
     [](const QString &d) { testsupport::readFile(d + "/old.txt"); }, true},
    {"read with last write", FILE_NOTIFY_CHANGE_LAST_WRITE,
     [](const QString &d) { testsupport::readFile(d + "/old.txt"); }, false},
};

} // namespace

// The change happens before the wait and the stop event is already set, so the
// wait answers at once: a change that counts wins over the stop event, one that
// does not count leaves only the stop.
TEST(ChangeNotificationTest, ReportsOnlyTheFilteredKindsOfChange)
{
    for (const TChangeCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since some cases delete or rename what it holds.
        QTemporaryDir dir;
        testsupport::writeFile(dir.path() + "/old.txt", "hello");
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        // Opened after the set-up above, so that making old.txt and sub is not itself taken for
        // the change.
        auto change = TChangeNotification::FindFirst(QFile::encodeName(dir.path()), c.filter);
        ASSERT_TRUE(change);
        c.change(dir.path());
        TStopEvent stop;
        // Without this, a case whose change does not count would leave Wait with nothing to return
        // for.
        stop.Set();
        EXPECT_EQ(change->Wait(stop),
                  c.reported ? TChangeNotification::wrChange : TChangeNotification::wrStop);
    }
}

// Twenty files made before the first wait give a single wrChange. After FindNext the next wait
// finds only the stop event, so none of the twenty creations is left over to be reported again.
TEST(ChangeNotificationTest, ChangesBeforeTheWaitMergeIntoOneReport)
{
    QTemporaryDir dir;
    auto change = TChangeNotification::FindFirst(QFile::encodeName(dir.path()), kDefault);
    ASSERT_TRUE(change);
    for (int i = 0; i < 20; ++i)
        testsupport::writeFile(dir.path() + QString("/f%1").arg(i), "x");
    TStopEvent stop;
    stop.Set();
    EXPECT_EQ(change->Wait(stop), TChangeNotification::wrChange);
    EXPECT_TRUE(change->FindNext());
    EXPECT_EQ(change->Wait(stop), TChangeNotification::wrStop);
}

// No watch is made for an empty filter, a missing folder, a plain file or an empty path; FindFirst
// then returns a result that tests false.
TEST(ChangeNotificationTest, RefusesWhatCannotBeWatched)
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.path() + "/file.txt", "x");
    const QByteArray path = QFile::encodeName(dir.path());
    EXPECT_FALSE(TChangeNotification::FindFirst(path, 0));
    EXPECT_FALSE(TChangeNotification::FindFirst(path + "/missing", kDefault));
    EXPECT_FALSE(TChangeNotification::FindFirst(path + "/file.txt", kDefault));
    EXPECT_FALSE(TChangeNotification::FindFirst("", kDefault));
}

TEST(ChangeNotificationTest, TheWatchFailsWhenTheFolderGoesAway)
{
    QTemporaryDir dir;
    const QString watched = dir.path() + "/watched";
    ASSERT_TRUE(QDir(dir.path()).mkdir("watched"));
    auto change = TChangeNotification::FindFirst(QFile::encodeName(watched), kDefault);
    ASSERT_TRUE(change);
    ASSERT_TRUE(QDir(dir.path()).rmdir("watched"));
    // Never set here, so only the removal of the folder can end the wait.
    TStopEvent stop;
    EXPECT_EQ(change->Wait(stop), TChangeNotification::wrFailed);
    // Once the folder is gone the watch cannot be carried on.
    EXPECT_FALSE(change->FindNext());
}

namespace
{

// A thread that runs one function, handing `sync` to the user-interface thread.
class TCallThread : public TThread
{
public:
    explicit TCallThread(std::function<void()> sync) : FSync(std::move(sync)) {}
    // Ends the thread here and not in the base class, because syncThread and FSync are destroyed
    // before the base destructor runs and the worker may still be using them.
    ~TCallThread() override
    {
        Terminate();
        WaitFor();
    }

    // Written inside the synchronised call, so it tells which thread really ran it; read it only
    // after the thread has finished.
    std::thread::id syncThread;

protected:
    // The lambda is handed over and runs on the other thread while this one waits, so an exception
    // from FSync has to be carried back through Synchronize to the worker.
    void Execute() override
    {
        Synchronize([this] {
            syncThread = std::this_thread::get_id();
            FSync();
        });
    }

private:
    std::function<void()> FSync;
};

} // namespace

// WaitFor on the user-interface thread runs the call the worker waits for, so
// the stop completes without the event loop and the call is not lost.
TEST(ThreadTest, WaitForRunsThePendingSynchronisedCall)
{
    // A plain int is enough, as the call runs on the test's own thread. It is declared before the
    // thread so that it outlives it.
    int calls = 0;
    TCallThread thread([&] { ++calls; });
    thread.Resume();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread.syncThread, std::this_thread::get_id());
    EXPECT_FALSE(thread.FatalException());
}

// The exception is thrown on the thread that runs the call, yet WaitFor returns normally there. It
// ends the worker's Execute instead and is kept in FatalException, with its type intact for
// rethrowing.
TEST(ThreadTest, AnExceptionOfTheCallReachesTheWorker)
{
    TCallThread thread([] { throw std::runtime_error("report failed"); });
    thread.Resume();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException());
    EXPECT_THROW(std::rethrow_exception(thread.FatalException()), std::runtime_error);
}

TEST(ThreadTest, TheEventLoopRunsSynchronisedCallsToo)
{
    int calls = 0;
    TCallThread thread([&] { ++calls; });
    thread.Resume();
    // Processes events until the worker is done, for at most 10 seconds; WaitFor is not called
    // before this, so the event loop alone has to deliver the call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.Finished(); }, 10000));
    EXPECT_EQ(calls, 1);
}

// Without Resume there is no run to wait for, so WaitFor returns at once and Finished stays false.
// The destructor then calls Terminate and WaitFor again, which must not block either.
TEST(ThreadTest, ANeverStartedThreadIsFreedWithoutWaiting)
{
    TCallThread thread([] {});
    thread.WaitFor();
    EXPECT_FALSE(thread.Finished());
}
