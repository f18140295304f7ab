// The panel's thumbnail worker pool: the order of renders, what scrolling drops,
// kinds that never render, stopping, destroying, completions that arrive after
// their job was stopped, several workers, cancelled renders, loaders that
// throw, the memory budget and the shared thumbnail cache.
#include "PanelTestSupport.h"
#include "imgshare/PanelItems.h"
#include "imgutils/IconProvider.h"
#include "imgutils/SharedThumbCache.h"
#include "platform/core/Cancel.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

using namespace testsupport;
using imgpanel::TImgPanel;
using imgshare::TPanelItem;

namespace
{

class ThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        panel = std::make_unique<TImgPanel>();
        applyCaptureSettings(*panel);
        panel->OnImageLoad = [this](platform::TObject *sender, TPanelItem *item) {
            EXPECT_EQ(sender, panel.get());
            loads.push_back(item->DisplayName());
        };
        panel->OnImageLoaded = [this](platform::TObject *, TPanelItem *item) {
            loaded.push_back(item->DisplayName());
        };
    }
    void TearDown() override
    {
        latch.Release();
        panel.reset();
    }

    // Twenty pictures b00.bmp .. b19.bmp.
    void MakePictures(int count = 20)
    {
        for (int i = 0; i < count; ++i)
            writeBmp(Name(i), 40, 30, QColor::fromHsv(i * 17 % 360, 200, 200));
    }
    QString Name(int i) const
    {
        return dir.filePath(QStringLiteral("b%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
    }
    static QString Short(int i)
    {
        return QStringLiteral("b%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
    }
    static QStringList Shorts(std::initializer_list<int> indices)
    {
        QStringList names;
        for (int i : indices)
            names << Short(i);
        return names;
    }
    // Shows the folder in a panel of 4 x 2 visible cells.
    // The folder is named before the window exists, so the first reading is
    // of this folder at this size.
    void ShowFolder()
    {
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
        panel->SetFolder(dir.path());
        panel->show();
        ASSERT_EQ(panel->Columns(), 4);
        ASSERT_EQ(panel->Rows(), 2);
    }
    QStringList Loads() const { return QStringList(loads.begin(), loads.end()); }

    QTemporaryDir dir;
    std::unique_ptr<TImgPanel> panel;
    RenderLatch latch;
    std::vector<QString> loads, loaded;
};

} // namespace

TEST_F(ThumbnailTest, VisibleCellsRenderInPaintingOrderAndNothingElse)
{
    MakePictures();
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_EQ(Loads(), Shorts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(loaded.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(panel->Items()[i]->ThumbnailDone()) << i;
        EXPECT_EQ(panel->Items()[i]->Bitmap().size(), QSize(70, 51)) << i;
    }
    EXPECT_FALSE(panel->Items()[8]->ThumbnailDone());
}

TEST_F(ThumbnailTest, ScrollingDropsTheRequestsStillQueued)
{
    MakePictures();
    panel->ThumbnailWorkers().SetLoadFunction(latch.Loader());
    ShowFolder();
    ASSERT_TRUE(latch.WaitEntered(1));
    ASSERT_EQ(panel->ThumbnailWorkers().Queue().size(), 7u); // cells 1..7 wait
    ASSERT_TRUE(panel->ScrollRowDown());
    latch.Release();
    ASSERT_TRUE(waitForIdle(*panel));
    // Cells 1..3 left the view before their turn and were not rendered.
    EXPECT_EQ(Loads(), Shorts({0, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(ThumbnailTest, LookAheadRendersVisibleCellsFirstThenTheListingOrder)
{
    MakePictures();
    // The listing's own order (the directory's), which the look-ahead follows.
    std::vector<platform::TPidl> children;
    auto folder = platform::TShellFolder::Desktop()->BindToObject(
        platform::TShellFolder::Desktop()->ParseDisplayName(dir.path()).get());
    ASSERT_TRUE(folder && folder->EnumObjects(platform::SHCONTF_NONFOLDERS, children));
    QStringList listing;
    for (const auto &child : children)
        listing << folder->GetDisplayNameOf(child.get(), 0).value_or(QString());
    ASSERT_EQ(listing.size(), 20);

    panel->ViewImage().SetLookAhead(true);
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    // The first listed file started as soon as the folder was read; then the
    // visible cells from the first; then the rest in listing order.
    QStringList expected{listing.first()};
    for (int i = 0; i < 8; ++i) {
        if (!expected.contains(Short(i)))
            expected << Short(i);
    }
    for (const QString &name : listing) {
        if (!expected.contains(name))
            expected << name;
    }
    EXPECT_EQ(Loads(), expected);
    EXPECT_EQ(loaded.size(), 20u);
}

TEST_F(ThumbnailTest, FoldersAndIconKindsStartNoRender)
{
    writeBmp(dir.filePath("a.bmp"), 40, 30, Qt::red);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    writeFile(dir.filePath("icon.ico"), "not really an icon");
    writeFile(dir.filePath("tool.exe"), "MZ");
    std::vector<QString> rendered;
    std::mutex guard;
    panel->ThumbnailWorkers().SetLoadFunction(
        [&](imgutils::TImgUtil &util, const QString &path, int w, int h) {
            {
                std::lock_guard lock(guard);
                rendered.push_back(QFileInfo(path).fileName());
            }
            return util.LoadImage(path, w, h, 0);
        });
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_EQ(rendered, std::vector<QString>{"a.bmp"});
    for (int i = 0; i < panel->Items().Count(); ++i) {
        TPanelItem &item = *panel->Items()[i];
        EXPECT_FALSE(item.Bitmap().isNull()) << item.DisplayName().toStdString();
        // Only the picture was taken as a thumbnail; the others show icons.
        EXPECT_EQ(item.ThumbnailDone(), item.DisplayName() == "a.bmp")
            << item.DisplayName().toStdString();
    }
}

TEST_F(ThumbnailTest, StopWorkWithoutAWorkerLeavesTheQueue)
{
    imgshare::ThumbnailWorkerPool &pool = panel->ThumbnailWorkers();
    ASSERT_FALSE(pool.Busy());
    pool.QueueThumbnail(41, true);
    pool.QueueThumbnail(42, false);
    pool.StopWork();
    EXPECT_EQ(pool.Queue(), (std::vector<int>{42, 41}));
    // Ids that no item has are dropped when they come up.
    pool.ResumeWork();
    EXPECT_TRUE(pool.Queue().empty());
    EXPECT_FALSE(pool.Busy());
}

TEST_F(ThumbnailTest, RequestMovesAQueuedIdToTheFrontWithoutDuplicating)
{
    imgshare::ThumbnailWorkerPool &pool = panel->ThumbnailWorkers();
    pool.QueueThumbnail(1, true);
    pool.QueueThumbnail(2, true);
    pool.QueueThumbnail(3, true);
    pool.RequestThumbnail(1, false);
    EXPECT_EQ(pool.Queue(), (std::vector<int>{2, 3, 1}));
    pool.RequestThumbnail(1, false);
    EXPECT_EQ(pool.Queue(), (std::vector<int>{2, 3, 1}));
    pool.RequestThumbnail(4, false);
    EXPECT_EQ(pool.Queue(), (std::vector<int>{4, 2, 3, 1}));
    pool.ClearQueue();
}

TEST_F(ThumbnailTest, DestroyingThePanelWaitsForTheRenderAndNothingArrivesAfter)
{
    MakePictures(1);
    panel->ThumbnailWorkers().SetLoadFunction(latch.Loader());
    ShowFolder();
    ASSERT_TRUE(latch.WaitEntered(1));
    std::atomic<bool> destroying{false};
    std::thread releaser([&] {
        while (!destroying)
            std::this_thread::yield();
        latch.Release();
    });
    destroying = true;
    panel.reset(); // waits for the held render
    EXPECT_EQ(latch.Loaded(), 1);
    releaser.join();
    const std::size_t before = loaded.size();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(loaded.size(), before);
}

TEST_F(ThumbnailTest, AStaleCompletionChangesNothing)
{
    MakePictures(2);
    panel->ThumbnailWorkers().SetLoadFunction(latch.Loader());
    ShowFolder();
    ASSERT_TRUE(latch.WaitEntered(1));
    // The first job finishes and posts while the user-interface thread is busy.
    const imgshare::TImgThread *first = panel->ThumbnailWorkers().Worker();
    latch.Release();
    const QDeadlineTimer deadline(20000);
    while (!first->Finished() && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_TRUE(first->Finished());
    // The folder is read again before that completion is handled: the new
    // first job runs, held by a fresh latch.
    RenderLatch second;
    panel->ThumbnailWorkers().SetLoadFunction(second.Loader());
    panel->Reload();
    ASSERT_TRUE(second.WaitEntered(1));
    const imgshare::TImgThread *current = panel->ThumbnailWorkers().Worker();
    ASSERT_NE(current, nullptr);
    QCoreApplication::sendPostedEvents(panel.get());
    // The stale completion neither ended the running job nor touched an item.
    EXPECT_TRUE(panel->ThumbnailWorkers().Busy());
    EXPECT_EQ(panel->ThumbnailWorkers().Worker(), current);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(panel->Items()[0]->Bitmap().isNull());
    second.Release();
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_TRUE(panel->Items()[0]->ThumbnailDone());
    EXPECT_TRUE(panel->Items()[1]->ThumbnailDone());
}

TEST_F(ThumbnailTest, AFifoNamedLikeAPictureShowsItsIconWithoutBlocking)
{
    writeBmp(dir.filePath("a.bmp"), 40, 30, Qt::red);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.bmp")).constData(), 0600), 0);
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel, 5000));
    ASSERT_EQ(panel->Items().Count(), 2);
    TPanelItem &pipe = *panel->Items()[1];
    ASSERT_EQ(pipe.DisplayName(), "pipe.bmp");
    EXPECT_FALSE(pipe.ThumbnailDone());
    EXPECT_FALSE(pipe.Bitmap().isNull()); // its icon
    // Stopping and re-reading does not wait on it either.
    panel->Reload();
    EXPECT_TRUE(waitForIdle(*panel, 5000));
}

TEST_F(ThumbnailTest, TheWorkerLooksUpNoIconAndAFailureShowsTheItemsIcon)
{
    writeBmp(dir.filePath("a.bmp"), 40, 30, Qt::red);
    writeFile(dir.filePath("b.bmp"), "not a bitmap");
    std::atomic<int> lookups{0};
    const imgutils::TIconProvider previous =
        imgutils::SetIconProvider([&](const QString &, int, int) {
            ++lookups;
            return QImage();
        });
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    imgutils::SetIconProvider(previous);
    EXPECT_EQ(lookups, 0);
    ASSERT_EQ(panel->Items().Count(), 2);
    TPanelItem &bad = *panel->Items()[1];
    EXPECT_FALSE(bad.ThumbnailDone());
    EXPECT_FALSE(bad.Bitmap().isNull()); // its icon, picked on this thread
    EXPECT_TRUE(panel->Items()[0]->ThumbnailDone());
}

namespace
{

// The picture of every item that has one, by name.
std::map<QString, QImage> Pictures(TImgPanel &panel)
{
    std::map<QString, QImage> pictures;
    for (int i = 0; i < panel.Items().Count(); ++i) {
        TPanelItem &item = *panel.Items()[i];
        if (item.ThumbnailDone())
            pictures[item.DisplayName()] = item.Bitmap();
    }
    return pictures;
}

bool CentreIs(const QImage &image, QColor colour)
{
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8 &&
           std::abs(c.blue() - colour.blue()) < 8;
}

} // namespace

TEST_F(ThumbnailTest, SeveralWorkersRenderTheSameAsOne)
{
    MakePictures();
    panel->ViewImage().SetLookAhead(true);
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    const std::map<QString, QImage> one = Pictures(*panel);
    ASSERT_EQ(one.size(), 20u);

    for (int workers : {2, 4}) {
        SCOPED_TRACE(workers);
        // As many jobs run at once as there are workers: all are held together.
        panel->ThumbnailWorkers().SetWorkers(workers);
        panel->ThumbnailWorkers().SetLoadFunction(latch.Loader());
        loads.clear();
        panel->Reload();
        ASSERT_TRUE(latch.WaitEntered(workers));
        EXPECT_EQ(panel->ThumbnailWorkers().Running(), workers);
        latch.Release();
        ASSERT_TRUE(waitForIdle(*panel));
        EXPECT_EQ(Pictures(*panel), one);
        // Each file was rendered once.
        QStringList names = Loads();
        names.sort();
        EXPECT_EQ(names.size(), 20);
        EXPECT_EQ(names.removeDuplicates(), 0);
        latch.Reset();
    }
}

TEST_F(ThumbnailTest, StopWorkCancelsASlowRenderBetweenItsSteps)
{
    // Big enough that a render which ignored the request would finish and
    // deliver its picture.
    QImage big(1600, 1200, QImage::Format_RGB888);
    big.fill(Qt::darkCyan);
    for (const char *name : {"big.bmp", "big.jpg"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        ASSERT_TRUE(big.save(path));
        std::atomic<int> result{-100};
        std::atomic<bool> pictureLeft{true};
        std::atomic<bool> entered{false};
        imgshare::ThumbnailWorkerPool &pool = panel->ThumbnailWorkers();
        pool.SetLoadFunction([&](imgutils::TImgUtil &util, const QString &file, int w, int h) {
            entered = true;
            // The render starts only once the stop was asked for, so it meets
            // the request at its first step whatever the machine's speed.
            const QDeadlineTimer deadline(20000);
            while (!platform::CancelRequested() && !deadline.hasExpired())
                std::this_thread::yield();
            result = util.LoadImage(file, w, h, 0);
            pictureLeft = !util.Bitmap().isNull();
            return result.load();
        });
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
        panel->SetFolder(folder.path());
        panel->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 20000));
        pool.StopWork();
        EXPECT_FALSE(pool.Busy());
        EXPECT_NE(result, 0);
        EXPECT_FALSE(pictureLeft);
        QCoreApplication::sendPostedEvents(panel.get());
        EXPECT_TRUE(loaded.empty());
        ASSERT_EQ(panel->Items().Count(), 1);
        EXPECT_FALSE(panel->Items()[0]->ThumbnailDone());
        panel->SetFolder(dir.path());
    }
}

TEST_F(ThumbnailTest, ALoaderThatThrowsEndsItsJobAsAFailure)
{
    MakePictures(3);
    panel->ThumbnailWorkers().SetLoadFunction(
        [](imgutils::TImgUtil &util, const QString &path, int w, int h) -> int {
            if (path.endsWith("b01.bmp"))
                throw std::runtime_error("broken loader");
            return util.LoadImage(path, w, h, 0);
        });
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    ASSERT_EQ(panel->Items().Count(), 3);
    EXPECT_TRUE(panel->Items()[0]->ThumbnailDone());
    EXPECT_FALSE(panel->Items()[1]->ThumbnailDone());
    EXPECT_FALSE(panel->Items()[1]->Bitmap().isNull()); // its icon
    EXPECT_TRUE(panel->Items()[2]->ThumbnailDone());
}

TEST_F(ThumbnailTest, ThumbnailsDroppedForTheBudgetComeBackWhenScrolledTo)
{
    // About 97 thumbnails of 70 x 51 fit in one megabyte.
    MakePictures(150);
    panel->ViewImage().SetThumbnailBudget(1);
    panel->ViewImage().SetLookAhead(true);
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    const auto rendered = [&] {
        qint64 bytes = 0;
        for (const auto &[name, picture] : Pictures(*panel))
            bytes += picture.sizeInBytes();
        return bytes;
    };
    EXPECT_LE(rendered(), 1024 * 1024);
    // The visible cells kept theirs; the last listed ones were dropped.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(panel->Items()[i]->ThumbnailDone()) << i;
    int dropped = 0;
    for (int i = 0; i < panel->Items().Count(); ++i)
        dropped += panel->Items()[i]->ThumbnailDone() ? 0 : 1;
    EXPECT_GT(dropped, 0);

    const auto visibleAreRight = [&] {
        const int first = panel->Grid().TopIndex();
        for (int i = first; i < std::min(first + 8, panel->Items().Count()); ++i) {
            TPanelItem &item = *panel->Items()[i];
            const int n = item.DisplayName().mid(1).chopped(4).toInt();
            if (!item.ThumbnailDone() ||
                !CentreIs(item.Bitmap(), QColor::fromHsv(n * 17 % 360, 200, 200)))
                return false;
        }
        return true;
    };
    while (panel->ScrollRowDown())
        ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_TRUE(visibleAreRight());
    EXPECT_LE(rendered(), 1024 * 1024);
    while (panel->ScrollRowUp())
        ASSERT_TRUE(waitForIdle(*panel));
    ASSERT_EQ(panel->Grid().TopIndex(), 0);
    EXPECT_TRUE(visibleAreRight());
    EXPECT_LE(rendered(), 1024 * 1024);
}

TEST_F(ThumbnailTest, AnEntryOfTheSharedCacheIsPaintedWithoutRenderingTheFile)
{
    QTemporaryDir cacheHome;
    auto cache = std::make_shared<imgutils::TSharedThumbCache>(cacheHome.path(), "vostrel", "1.0",
                                                               QStringList());
    panel->ViewImage().ImgUtil().SetSharedCache(cache);
    // Four workers store the other files' entries at the same time.
    panel->ThumbnailWorkers().SetWorkers(4);
    const QStringList names{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp", "g.bmp", "h.bmp"};
    for (const QString &name : names)
        writeBmp(dir.filePath(name), 400, 300, Qt::red);
    const auto source = imgutils::TSharedThumbCache::Describe(dir.filePath("a.bmp"));
    QImage entry = solidImage(128, 96, Qt::green);
    entry.setText("Thumb::URI", QString::fromLatin1(source.Uri));
    entry.setText("Thumb::MTime", QString::number(source.MTime));
    QDir().mkpath(cacheHome.filePath("normal"));
    ASSERT_TRUE(entry.save(cache->EntryPath(source.Uri, 128), "PNG"));
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    ASSERT_EQ(panel->Items().Count(), names.size());
    EXPECT_TRUE(CentreIs(panel->Items()[0]->Bitmap(), Qt::green));
    for (int i = 1; i < names.size(); ++i) {
        EXPECT_TRUE(CentreIs(panel->Items()[i]->Bitmap(), Qt::red)) << names[i].toStdString();
        // The render was stored for the next visit.
        const auto other = imgutils::TSharedThumbCache::Describe(dir.filePath(names[i]));
        EXPECT_TRUE(QFileInfo::exists(cache->EntryPath(other.Uri, 128))) << names[i].toStdString();
    }
}

TEST_F(ThumbnailTest, QueueingAHugeLookAheadTakesLinearTime)
{
    // Entries at the far end cost constant time each: two million of them
    // finish at once, where moving the whole queue for each would take hours.
    imgshare::ThumbnailWorkerPool &pool = panel->ThumbnailWorkers();
    constexpr int Count = 2'000'000;
    for (int id = 1; id <= Count; ++id)
        pool.QueueThumbnail(id, false);
    const std::vector<int> queue = pool.Queue();
    ASSERT_EQ(queue.size(), std::size_t(Count));
    EXPECT_EQ(queue.front(), Count);
    EXPECT_EQ(queue.back(), 1); // the first queued is the next job
    pool.ClearQueue();
}
