// The panel's thumbnail worker pool: the order of renders, what scrolling drops,
// kinds that never render, stopping, destroying, and completions that arrive
// after their job was stopped.
#include "PanelTestSupport.h"
#include "imgshare/PanelItems.h"
#include "imgutils/IconProvider.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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
    panel->FileImage().SetLoadFunction(latch.Loader());
    ShowFolder();
    ASSERT_TRUE(latch.WaitEntered(1));
    ASSERT_EQ(panel->FileImage().Queue().size(), 7u); // cells 1..7 wait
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
    panel->FileImage().SetLoadFunction(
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
    imgshare::TFileImage &pool = panel->FileImage();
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
    imgshare::TFileImage &pool = panel->FileImage();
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
    panel->FileImage().SetLoadFunction(latch.Loader());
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
    panel->FileImage().SetLoadFunction(latch.Loader());
    ShowFolder();
    ASSERT_TRUE(latch.WaitEntered(1));
    // The first job finishes and posts while the user-interface thread is busy.
    const imgshare::TImgThread *first = panel->FileImage().Worker();
    latch.Release();
    const QDeadlineTimer deadline(20000);
    while (!first->Finished() && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_TRUE(first->Finished());
    // The folder is read again before that completion is handled: the new
    // first job runs, held by a fresh latch.
    RenderLatch second;
    panel->FileImage().SetLoadFunction(second.Loader());
    panel->Reload();
    ASSERT_TRUE(second.WaitEntered(1));
    const imgshare::TImgThread *current = panel->FileImage().Worker();
    ASSERT_NE(current, nullptr);
    QCoreApplication::sendPostedEvents(panel.get());
    // The stale completion neither ended the running job nor touched an item.
    EXPECT_TRUE(panel->FileImage().Busy());
    EXPECT_EQ(panel->FileImage().Worker(), current);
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

TEST_F(ThumbnailTest, ALoaderThatThrowsFailsOnlyItsOwnFile)
{
    MakePictures(4);
    panel->FileImage().SetLoadFunction(
        [](imgutils::TImgUtil &util, const QString &path, int w, int h) {
            if (path.endsWith(QLatin1String("b01.bmp")))
                throw std::runtime_error("decoder fault");
            return util.LoadImage(path, w, h, 0);
        });
    ShowFolder();
    ASSERT_TRUE(waitForIdle(*panel));
    ASSERT_EQ(panel->Items().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        TPanelItem &item = *panel->Items()[i];
        // The faulty file shows its icon; the files after it still render.
        EXPECT_EQ(item.ThumbnailDone(), i != 1) << i;
        EXPECT_FALSE(item.Bitmap().isNull()) << i;
    }
    EXPECT_EQ(loaded.size(), 4u);
}

TEST_F(ThumbnailTest, QueueingAHugeLookAheadTakesLinearTime)
{
    // Entries at the far end cost constant time each: two million of them
    // finish at once, where moving the whole queue for each would take hours.
    imgshare::TFileImage &pool = panel->FileImage();
    constexpr int Count = 2'000'000;
    for (int id = 1; id <= Count; ++id)
        pool.QueueThumbnail(id, false);
    const std::vector<int> queue = pool.Queue();
    ASSERT_EQ(queue.size(), std::size_t(Count));
    EXPECT_EQ(queue.front(), Count);
    EXPECT_EQ(queue.back(), 1); // the first queued is the next job
    pool.ClearQueue();
}
