// The panel's folder watcher option: what is watched, when reports arrive on the
// user-interface thread, and that stopping and destroying never lose or leak one.
#include "imgshare/ShellChangeNotification.h"
#include "TestSupport.h"
#include "imgshare/ShellChangeThread.h"
#include "platform/notify/ChangeNotification.h"
#include "platform/shell/ShellFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace imgshare;
using platform::TShellFolder;

namespace
{

class ShellChangeNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pidl = TShellFolder::Desktop()->ParseDisplayName(dir.path());
        ASSERT_TRUE(pidl);
        notification.OnChange = [this](platform::TObject *sender) {
            EXPECT_EQ(sender, &notification);
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            ++reports;
        };
    }

    void Touch(const QString &name) { testsupport::writeFile(dir.path() + "/" + name, "x"); }
    bool WaitForReport(int count = 1)
    {
        return QTest::qWaitFor([&] { return reports >= count; }, 10000);
    }
    // Called when no watcher thread is left that could report: runs whatever is
    // queued, so a report that slipped through would be counted.
    void Settle() { QCoreApplication::processEvents(); }
    // Waits, without running it, until the watcher's report waits for the
    // user-interface thread.
    bool WaitForPendingReport() { return platform::WaitForSynchronizeRequest(10000); }
    bool ThreadEnded() const { return notification.Thread() && notification.Thread()->Finished(); }

    QTemporaryDir dir;
    platform::TPidl pidl;
    TShellChangeNotification notification;
    int reports = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
};

} // namespace

TEST_F(ShellChangeNotificationTest, DefaultsAndFilter)
{
    EXPECT_TRUE(notification.Enabled());
    EXPECT_EQ(notification.NotifyTypes(), 3u);
    EXPECT_EQ(notification.NotifyFilter(), 0x3u);
    notification.SetNotifyTypes(NotifyTypeBit(intAttributes) | NotifyTypeBit(intSecurity) |
                                NotifyTypeBit(intCreation));
    EXPECT_EQ(notification.NotifyFilter(), 0x4u | 0x100u | 0x40u);
    notification.SetNotifyTypes(0xFF);
    EXPECT_EQ(notification.NotifyFilter(), 0x17Fu);
}

TEST_F(ShellChangeNotificationTest, ReportsAChangeOnTheUserInterfaceThread)
{
    notification.Watch(pidl.get());
    ASSERT_TRUE(notification.Thread());
    EXPECT_EQ(notification.Thread()->Filter(), 0x3u);
    Touch("a.bmp");
    ASSERT_TRUE(WaitForReport());
    // The watcher is armed again after a report.
    QDir(dir.path()).mkdir("sub");
    EXPECT_TRUE(WaitForReport(2));
}

// A folder that keeps changing is reported at most once per interval, the first
// change at once and the last one still: a burst of many files makes a few
// reports, never two closer together than the interval.
TEST_F(ShellChangeNotificationTest, ChangesThatKeepComingAreCoalesced)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> at;
    notification.OnChange = [&](platform::TObject *) {
        ++reports;
        at.push_back(clock.nsecsElapsed());
    };
    notification.Watch(pidl.get());
    // Bursts of changes, each begun once the previous one was reported, so
    // the changes are spread over more than one interval.
    constexpr int Bursts = 3;
    constexpr int PerBurst = 20;
    constexpr int Files = Bursts * PerBurst;
    qint64 lastTouch = 0;
    for (int burst = 0; burst < Bursts; ++burst) {
        const int before = reports;
        for (int i = 0; i < PerBurst; ++i)
            Touch(QStringLiteral("f%1.bmp").arg(burst * PerBurst + i));
        lastTouch = clock.nsecsElapsed();
        if (burst + 1 < Bursts) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return reports > before; }, 10000));
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !at.empty() && at.back() > lastTouch; }, 10000));
    EXPECT_LT(reports, Files / 2);
    const qint64 interval = qint64(TShellChangeNotification::CoalesceInterval) * 1000000;
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], interval - 5000000) << "reports " << i - 1 << " and " << i;
}

TEST_F(ShellChangeNotificationTest, WatchingAnotherFolderReplacesTheWatcher)
{
    QTemporaryDir other;
    notification.Watch(pidl.get());
    notification.Watch(TShellFolder::Desktop()->ParseDisplayName(other.path()).get());
    ASSERT_TRUE(notification.Thread());
    EXPECT_EQ(notification.Thread()->Path(), QFile::encodeName(other.path()));
    // Only the new folder's watcher is left: its one change is the one report.
    Touch("old-folder.bmp");
    testsupport::writeFile(other.path() + "/new-folder.bmp", "x");
    EXPECT_TRUE(WaitForReport());
    Settle();
    EXPECT_EQ(reports, 1);
}

TEST_F(ShellChangeNotificationTest, DisabledWatchesNothing)
{
    notification.SetEnabled(false);
    notification.Watch(pidl.get());
    EXPECT_FALSE(notification.Thread());

    // Turning it on again starts nothing by itself.
    notification.SetEnabled(true);
    EXPECT_FALSE(notification.Thread());
    Touch("a.bmp");
    Settle();
    EXPECT_EQ(reports, 0);
}

TEST_F(ShellChangeNotificationTest, DisablingStopsTheWatcherAtOnce)
{
    notification.Watch(pidl.get());
    ASSERT_TRUE(notification.Thread());
    notification.SetEnabled(false);
    EXPECT_FALSE(notification.Thread());
    Touch("a.bmp");
    Settle();
    EXPECT_EQ(reports, 0);
}

TEST_F(ShellChangeNotificationTest, NothingToWatchEndsQuietly)
{
    // No PIDL: no watcher at all.
    notification.Watch(nullptr);
    EXPECT_FALSE(notification.Thread());

    // No kinds of change, or a folder that is gone: the thread ends at once.
    notification.SetNotifyTypes(0);
    notification.Watch(pidl.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadEnded(); }, 10000));
    notification.SetNotifyTypes(3);
    QTemporaryDir gone;
    const platform::TPidl gonePidl = TShellFolder::Desktop()->ParseDisplayName(gone.path());
    gone.remove();
    notification.Watch(gonePidl.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadEnded(); }, 10000));
    Touch("a.bmp");
    Settle();
    EXPECT_EQ(reports, 0);

    // The next Watch reaps the ended thread and watches again.
    notification.Watch(pidl.get());
    Touch("b.bmp");
    EXPECT_TRUE(WaitForReport());
}

// The watcher is stopped while its report waits for the user-interface thread
// and no event loop runs: the report is delivered before the stop returns, and
// nothing arrives afterwards. A report that watches again (as the panel's reload does) while the
// old watcher stops leaves one watcher, the one the outer call made.
TEST_F(ShellChangeNotificationTest, StoppingDeliversAPendingReportFirst)
{
    notification.OnChange = [this](platform::TObject *) {
        ++reports;
        notification.Watch(pidl.get());
    };
    notification.Watch(pidl.get());
    Touch("a.bmp");
    ASSERT_TRUE(WaitForPendingReport());
    notification.Watch(pidl.get());
    const int afterWatch = reports;
    EXPECT_EQ(afterWatch, 1);
    ASSERT_TRUE(notification.Thread());
    notification.StopWatching();
    EXPECT_FALSE(notification.Thread());
    Touch("b.bmp");
    Settle();
    EXPECT_EQ(reports, afterWatch);
}

TEST_F(ShellChangeNotificationTest, DestroyingWithAPendingReportLeavesNothingBehind)
{
    int late = 0;
    {
        TShellChangeNotification watcher;
        watcher.OnChange = [&](platform::TObject *) {
            ++late;
            watcher.Watch(pidl.get()); // refused while it is being destroyed
        };
        watcher.Watch(pidl.get());
        Touch("a.bmp");
        ASSERT_TRUE(WaitForPendingReport());
    }
    EXPECT_EQ(late, 1);
    const int delivered = late;
    Touch("b.bmp");
    Settle();
    EXPECT_EQ(late, delivered);
}

// A report that throws ends the watcher through its thread's fatal path: the
// failure is kept, nothing is shown, and the next Watch starts afresh.
TEST_F(ShellChangeNotificationTest, AFailingReportEndsTheWatcherAndIsRecorded)
{
    testsupport::errorBoxes().clear();
    notification.OnChange = [this](platform::TObject *) {
        ++reports;
        throw std::runtime_error("report failed");
    };
    notification.Watch(pidl.get());
    Touch("a.bmp");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ThreadEnded(); }, 10000));
    EXPECT_EQ(reports, 1);
    const std::exception_ptr failure = notification.Thread()->FatalException();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}
