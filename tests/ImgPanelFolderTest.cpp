// The panel's folder and file-list modes: reading, filtering, sorting, adding,
// clearing, reloading, the watcher's re-read, scrolling by rows and pages, and
// what happens to the selection and the editor when the list changes.
#include "PanelTestSupport.h"
#include "imgshare/ImgInplaceEdit.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <gtest/gtest.h>
#include <utime.h>

using namespace testsupport;
using imgpanel::TImgPanel;
using imgshare::TPanelItem;

namespace
{

// Runs the picture panel against real files in a temporary folder and checks what it lists, where
// it is scrolled and what stays selected. Each test writes its files, shows the panel and then
// changes the disk or the panel. The results are read back through the item names, the top index,
// the selection and the count of folder reads that the panel's change event keeps. Watcher
// behaviour is tested in two ways: by waiting for a real notice, or by calling the notification's
// handler directly so that the re-read is finished when the call returns.
class FolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        panel = std::make_unique<TImgPanel>();
        applyCaptureSettings(*panel);
        // The handler is set before any folder is, so the first read is counted too: after Show
        // the count is 1, which the filter test relies on.
        panel->OnChangeFolder = [this](platform::TObject *sender) {
            EXPECT_EQ(sender, panel.get());
            ++changes;
        };
        // Room for four columns and two rows, with a few pixels to spare. The row height includes
        // the caption line of the current font, so it is computed and not fixed. The index
        // arithmetic in these tests (4 items a row, 8 a page) depends on this size.
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
    }
    // Destroys the panel while the folder, the counter and the rest of the fixture still exist,
    // since its change handler points back into the fixture.
    void TearDown() override { panel.reset(); }

    QString Path(const QString &name) const { return dir.filePath(name); }
    void Bmp(const QString &name, int w = 20, int h = 10) { writeBmp(Path(name), w, h, Qt::blue); }
    // Sets the file's modification time to `seconds` after the epoch.
    void Touch(const QString &name, long seconds)
    {
        // The two fields are access and modification time. Setting them explicitly gives the date
        // tests distinct values without waiting between writes.
        const utimbuf times{seconds, seconds};
        ASSERT_EQ(::utime(QFile::encodeName(Path(name)).constData(), &times), 0);
    }
    void Show(const QString &folder)
    {
        panel->SetFolder(folder);
        panel->show();
        // Counts the cells that fit, not the items: it is 8 for an empty folder as well. A font or
        // style that broke the 4 by 2 layout would stop here and not as a puzzling index further
        // on.
        ASSERT_EQ(panel->VisibleCount(), 8);
    }
    // Names in list order, so comparing the result checks content, order and duplicates at once.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < panel->Items().Count(); ++i)
            names << panel->Items()[i]->DisplayName();
        return names;
    }
    // n pictures n00.bmp ... named in sort order.
    void Pictures(int n)
    {
        // Numbers are padded to two digits so that name order equals number order (n02 before
        // n10); this holds up to 100 pictures. Item i is then the file with number i, until a file
        // is added or removed.
        for (int i = 0; i < n; ++i)
            Bmp(QStringLiteral("n%1.bmp").arg(i, 2, 10, QChar('0')));
    }

    QTemporaryDir dir;
    std::unique_ptr<TImgPanel> panel;
    int changes = 0;
};

} // namespace

TEST_F(FolderTest, FilterAppliesToFilesNotFolders)
{
    Bmp("c.bmp");
    Bmp("a.bmp");
    Bmp("b.BMP");
    writeFile(Path("d.jpg"), "jpeg");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.jpg.d"));
    panel->View().DispTypes().SetExt("*.bmp");
    Show(dir.path());
    // The folder comes first although its name matches no filter and would sort last by letter.
    // The filter ignores case, so b.BMP stays, while d.jpg is dropped.
    EXPECT_EQ(Names(), (QStringList{"sub.jpg.d", "a.bmp", "b.BMP", "c.bmp"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->GetFolderPath(), dir.path());
    // The same folder again reads nothing.
    panel->SetFolder(dir.path());
    EXPECT_EQ(changes, 1);
}

TEST_F(FolderTest, SortTypesAndDescend)
{
    Bmp("b.bmp", 30, 30); // largest
    Bmp("a.bmp", 10, 10);
    Bmp("c.bmp", 20, 20);
    writeFile(Path("d.txt"), "x");
    Touch("a.bmp", 3000);
    Touch("b.bmp", 1000);
    Touch("c.bmp", 2000);
    Touch("d.txt", 4000);
    Show(dir.path());
    // Sizes and times are chosen so that the orders differ: by size the one-byte d.txt leads and
    // the 30 by 30 picture ends, by date the times 1000, 2000, 3000, 4000 give b, c, a, d. By type
    // the three bitmaps tie and fall back to their names.
    const struct {
        imgshare::TSortTypeEx sort;
        QStringList ascending;
    } cases[] = {
        {imgshare::istName, {"a.bmp", "b.bmp", "c.bmp", "d.txt"}},
        {imgshare::istSize, {"d.txt", "a.bmp", "c.bmp", "b.bmp"}},
        {imgshare::istType, {"a.bmp", "b.bmp", "c.bmp", "d.txt"}},
        {imgshare::istDate, {"b.bmp", "c.bmp", "a.bmp", "d.txt"}},
    };
    for (const auto &c : cases) {
        panel->SetDescend(false);
        panel->SetSortType(c.sort);
        EXPECT_EQ(Names(), c.ascending) << int(c.sort);
        panel->SetDescend(true);
        // Descending is the exact mirror of ascending, ties included: by type it gives d.txt, c,
        // b, a, not the bitmaps still in rising name order.
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(Names(), descending) << int(c.sort);
    }
}

TEST_F(FolderTest, AddFileAppendsWithoutSortingOrFiltering)
{
    Bmp("b.bmp");
    Bmp("c.bmp");
    panel->View().DispTypes().SetExt("*.bmp");
    Show(dir.path());
    Bmp("a.bmp");
    writeFile(Path("x.jpg"), "jpeg");
    ASSERT_NE(panel->AddFile(Path("a.bmp")), nullptr);
    ASSERT_NE(panel->AddFile(Path("a.bmp")), nullptr);
    ASSERT_NE(panel->AddFile(Path("x.jpg")), nullptr);
    EXPECT_EQ(Names(), (QStringList{"b.bmp", "c.bmp", "a.bmp", "a.bmp", "x.jpg"}));
    // A file elsewhere is appended too; paths that do not name a file exactly are not.
    QTemporaryDir other;
    writeBmp(other.filePath("o.bmp"), 5, 5, Qt::red);
    EXPECT_NE(panel->AddFile(other.filePath("o.bmp")), nullptr);
    // Three ways to be refused: a file that does not exist, a bare relative name although that
    // file is in the shown folder, and a path that reaches an existing file through "..". The
    // count below stays at 6: two listed, three added from the folder, one from elsewhere.
    for (const QString &bad : {Path("missing.bmp"), QStringLiteral("a.bmp"),
                               dir.path() + "/../" + QDir(dir.path()).dirName() + "/b.bmp"})
        EXPECT_EQ(panel->AddFile(bad), nullptr) << bad.toStdString();
    EXPECT_EQ(panel->Items().Count(), 6);
    // Reload lists the folder again: each file once, in order, filtered.
    const int before = changes;
    panel->Reload();
    EXPECT_EQ(Names(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
    EXPECT_EQ(changes, before + 1);
}

TEST_F(FolderTest, BadFolderPathsAreIgnoredAndAFileLeavesTheOldFolderEmpty)
{
    Bmp("a.bmp");
    Show(dir.path());
    const QString shown = panel->GetFolderPath();
    panel->SetFolder(QStringLiteral("relative/folder"));
    panel->SetFolder(Path("missing"));
    EXPECT_EQ(Names(), QStringList{"a.bmp"});
    // A path to a file is treated differently from a missing one: the list is emptied, but the
    // folder path stays the old one. That is why the Reload below brings a.bmp back.
    panel->SetFolder(Path("a.bmp"));
    EXPECT_EQ(panel->Items().Count(), 0);
    EXPECT_EQ(panel->GetFolderPath(), shown);
    panel->Reload();
    EXPECT_EQ(Names(), QStringList{"a.bmp"});
}

TEST_F(FolderTest, ScrollingByRowsAndPages)
{
    Pictures(30);
    Show(dir.path());
    QScrollBar &bar = *panel->VerticalScrollBar();
    EXPECT_EQ(bar.maximum(), 6); // (30 - 8) / 4 + 1
    EXPECT_EQ(bar.value(), 0);
    EXPECT_FALSE(panel->ScrollRowUp());
    ASSERT_TRUE(panel->ScrollRowDown());
    EXPECT_EQ(panel->TopIndex(), 4);
    EXPECT_EQ(bar.value(), 1);
    // Page down from 16 would pass the end: the last row becomes the last visible row.
    panel->SetTopIndex(16);
    // From 16 the next page would cover items 24 to 31, but the list ends at 29. Top 24 puts the
    // half-filled row 28, 29 at the bottom, and from there further moves down return false because
    // nothing can move.
    ASSERT_TRUE(panel->PageDown());
    EXPECT_EQ(panel->TopIndex(), 24);
    EXPECT_FALSE(panel->PageDown());
    EXPECT_FALSE(panel->ScrollRowDown());
    ASSERT_TRUE(panel->PageUp());
    EXPECT_EQ(panel->TopIndex(), 16);
    ASSERT_TRUE(panel->ScrollHome());
    EXPECT_EQ(panel->TopIndex(), 0);
    ASSERT_TRUE(panel->ShowLastItem());
    EXPECT_EQ(panel->TopIndex(), 24);
    // The scroll bar's actions go through the same operations, and the bar
    // shows where the panel is.
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(panel->TopIndex(), 0);
    // The bar counts rows while TopIndex counts items. A page step is two rows, so value 2 means
    // top 8; the single step back gives row 1, top 4; the maximum 6 is top 24.
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(panel->TopIndex(), 8);
    EXPECT_EQ(bar.value(), 2);
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(panel->TopIndex(), 4);
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(panel->TopIndex(), 24);
    EXPECT_EQ(bar.value(), 6);
}

TEST_F(FolderTest, ScrollRangeFollowsTheItemCount)
{
    panel->SetViewMode(imgshare::ivmFile);
    panel->show();
    Pictures(12);
    // The maximum is the number of rows beyond the two visible ones, with a partly filled row
    // counted whole. 8 items are two rows, so 0; 10 and 12 are both three rows, so 1. The full
    // last row of 12 must not add an empty row to scroll to.
    const struct {
        int count, maximum;
    } cases[] = {{8, 0}, {10, 1}, {12, 1}};
    for (const auto &c : cases) {
        panel->ClearItems();
        for (int i = 0; i < c.count; ++i)
            panel->AddFile(Path(QStringLiteral("n%1.bmp").arg(i, 2, 10, QChar('0'))));
        EXPECT_EQ(panel->VerticalScrollBar()->maximum(), c.maximum) << c.count;
    }
}

TEST_F(FolderTest, ReloadReturnsToTheFirstRowAndClearsTheSelection)
{
    Pictures(20);
    Show(dir.path());
    panel->ScrollRowDown();
    panel->SelectOnly(5);
    panel->Reload();
    EXPECT_EQ(panel->TopIndex(), 0);
    EXPECT_EQ(panel->SelectedItem(), nullptr);
    EXPECT_TRUE(panel->SelectionList().empty());
    // The list was built anew, so this is a different item at the old index; the selected state
    // must not carry over by position.
    EXPECT_FALSE(panel->Items()[5]->Selected());
}

TEST_F(FolderTest, WatcherReReadsKeepingPositionAndSelectionOnExistingFiles)
{
    Pictures(20);
    panel->ShellChangeNotification().SetNotifyTypes(imgshare::NotifyTypeBit(imgshare::intFileName) |
                                                    imgshare::NotifyTypeBit(imgshare::intDirName));
    Show(dir.path());
    panel->ScrollRowDown();
    panel->SelectOnly(6); // n06.bmp
    panel->Selection().Add(panel->Items(), 9);
    // The count is taken before the file is removed, so the wait below cannot miss a notice.
    // Waiting runs the event loop, which lets the notice arrive.
    const int before = changes;
    ASSERT_TRUE(QFile::remove(Path("n09.bmp")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > before; }, 10000));
    EXPECT_EQ(panel->Items().Count(), 19);
    EXPECT_EQ(panel->TopIndex(), 4);
    EXPECT_EQ(panel->SelectedItem()->DisplayName(), "n06.bmp");
    EXPECT_TRUE(panel->SelectedItem()->Selected());
    EXPECT_EQ(panel->SelectionList(), std::vector<int>{6});
    // The selected file itself goes: nothing is selected, nothing points at another file.
    const int again = changes;
    // After this n07.bmp moves to index 6. A selection kept by index and not by file would now
    // mark the wrong picture.
    ASSERT_TRUE(QFile::remove(Path("n06.bmp")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > again; }, 10000));
    EXPECT_EQ(panel->SelectedItem(), nullptr);
    EXPECT_TRUE(panel->SelectionList().empty());
}

TEST_F(FolderTest, ARereadThatShrinksTheListKeepsTheTopAtARowStart)
{
    Pictures(30);
    Show(dir.path());
    panel->ShowLastItem();
    ASSERT_EQ(panel->TopIndex(), 24);
    // Removes n21 to n29 and leaves 21 items in six rows. The old top 24 is past the end; the last
    // two rows start at 16 and 20, so the top has to become 16.
    for (int i = 21; i < 30; ++i)
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("n%1.bmp").arg(i))));
    // The watcher's reaction, run directly: a re-read keeping the position.
    panel->ShellChangeNotification().OnChange(&panel->ShellChangeNotification());
    EXPECT_EQ(panel->Items().Count(), 21);
    // The last page is filled again: rows 16 and 20, the last item in view.
    EXPECT_EQ(panel->TopIndex(), 16);
    EXPECT_EQ(panel->Items()[16]->ItemRect(TPanelItem::irCell).top(),
              panel->Grid().FrameBox(0).top());
    EXPECT_TRUE(panel->ShowLastItem() == false || panel->TopIndex() == 16);
    // A re-read that still has more than a page below the top keeps the top.
    panel->ScrollHome();
    panel->ScrollRowDown();
    panel->ShellChangeNotification().OnChange(&panel->ShellChangeNotification());
    EXPECT_EQ(panel->TopIndex(), 4);
}

// A re-read gives unchanged files their pictures back (no blank cell, no new
// render); a file whose size or time changed is rendered anew.
TEST_F(FolderTest, ARereadKeepsThePicturesOfUnchangedFiles)
{
    Pictures(6);
    Show(dir.path());
    ASSERT_TRUE(waitForIdle(*panel));
    // A bitmap's cache key stays the same while it is shared and differs for a newly made one, so
    // equal keys show that the old picture was reused and not rendered again to the same pixels.
    std::vector<qint64> keys;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(panel->Items()[i]->ThumbnailDone());
        keys.push_back(panel->Items()[i]->Bitmap().cacheKey());
    }
    Bmp("n02.bmp", 40, 10); // another size
    // The content is unchanged and just the time differs, which separates this case from n02.bmp,
    // whose size changes.
    Touch("n04.bmp", 1000000);
    Bmp("a.bmp"); // new, sorts first
    panel->ShellChangeNotification().OnChange(&panel->ShellChangeNotification());
    ASSERT_EQ(Names().front(), "a.bmp");
    // With a.bmp in front each old item i is now at i + 1, so pictures matched by position would
    // end up on the wrong files.
    for (int i : {0, 1, 3, 5}) {
        const TPanelItem &item = *panel->Items()[i + 1];
        EXPECT_EQ(item.Bitmap().cacheKey(), keys[i]) << i;
        EXPECT_TRUE(item.ThumbnailDone()) << i;
    }
    // Checked before waiting: the re-read drops the outdated pictures at once and the new ones are
    // made afterwards.
    for (int i : {2, 4})
        EXPECT_FALSE(panel->Items()[i + 1]->ThumbnailDone()) << i;
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_TRUE(panel->Items()[3]->ThumbnailDone());
    EXPECT_NE(panel->Items()[3]->Bitmap().cacheKey(), keys[2]);
}

// A re-read keeps an open editor on its item, wherever the item moved; it
// closes the editor only when the item's file is gone.
TEST_F(FolderTest, ARereadKeepsTheEditorOfAnItemThatStillExists)
{
    Pictures(4);
    Show(dir.path());
    panel->SelectOnly(2);
    ASSERT_TRUE(panel->Items()[2]->BeginEdit());
    const QPoint before = panel->Editor()->pos();
    // Kept as a copy because the re-read replaces the items. The check below compares how far the
    // editor and the caption moved, so it does not depend on where the editor sits relative to the
    // caption.
    const QRect caption2 = panel->Items()[2]->CaptionRect();
    panel->Editor()->SetText("typed.bmp");
    panel->Editor()->SetModified(true);
    Bmp("a.bmp"); // sorts first: every item moves one cell on
    panel->ShellChangeNotification().OnChange(&panel->ShellChangeNotification());
    ASSERT_TRUE(panel->Editor()->isVisible());
    EXPECT_EQ(panel->Editor()->ItemIndex(), 3);
    EXPECT_EQ(panel->Editor()->Text(), "typed.bmp");
    EXPECT_EQ(panel->Editor()->pos() - before,
              panel->Items()[3]->CaptionRect().topLeft() - caption2.topLeft());
    panel->Editor()->Accept();
    EXPECT_TRUE(QFile::exists(Path("typed.bmp")));
    EXPECT_FALSE(QFile::exists(Path("n02.bmp")));
    // The edited item's file goes away: the editor closes, nothing is renamed.
    panel->SelectOnly(1);
    ASSERT_TRUE(panel->Items()[1]->BeginEdit());
    panel->Editor()->SetText("other.bmp");
    panel->Editor()->SetModified(true);
    ASSERT_TRUE(QFile::remove(Path("n00.bmp")));
    panel->ShellChangeNotification().OnChange(&panel->ShellChangeNotification());
    EXPECT_FALSE(panel->Editor()->isVisible());
    EXPECT_FALSE(QFile::exists(Path("other.bmp")));
}

// EmptyText: an empty folder shows the line instead of its empty cells; a
// panel without it shows the cells.
TEST_F(FolderTest, AnEmptyFolderShowsItsLineInsteadOfEmptyCells)
{
    // Tells whether a cell is drawn by looking for a pixel that is not white inside its frame.
    // Slot 5 lies in the second row and holds no item in this test, so its frame shows whether
    // empty cells are painted.
    const auto framed = [this](int slot) {
        return anyPixel(panel->OffscreenBitmap(), panel->Grid().FrameBox(slot),
                        [](QRgb c) { return c != qRgb(255, 255, 255); });
    };
    Show(dir.path());
    EXPECT_TRUE(framed(5));
    panel->SetEmptyText("Nothing here");
    EXPECT_FALSE(framed(5));
    EXPECT_TRUE(anyPixel(panel->OffscreenBitmap(), panel->OffscreenBitmap().rect(),
                         [](QRgb c) { return c != qRgb(255, 255, 255); }));
    Bmp("a.bmp");
    panel->ShellChangeNotification().OnChange(&panel->ShellChangeNotification());
    // One item fills slot 0 alone, so slot 5 is still empty; its frame is back because the list is
    // no longer empty.
    EXPECT_TRUE(framed(5)); // items again: the cells as always
}

// A caption cut to fit its cell shows the whole name as a tooltip.
TEST_F(FolderTest, ACutCaptionShowsTheWholeNameAsATooltip)
{
    const QString longName = "a-rather-long-name-of-a-picture.bmp";
    Bmp(longName);
    Bmp("b.bmp");
    Show(dir.path());
    EXPECT_TRUE(panel->CaptionCut(0));
    EXPECT_FALSE(panel->CaptionCut(1));
    // The event is sent over the picture, not the caption, so the tooltip has to work for the
    // cell's picture area too.
    const QPoint at = panel->Grid().ImageArea(0).center();
    QHelpEvent help(QEvent::ToolTip, at, panel->Client()->mapToGlobal(at));
    QCoreApplication::sendEvent(panel->Client(), &help);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), longName);
    const QPoint short1 = panel->Grid().ImageArea(1).center();
    QHelpEvent none(QEvent::ToolTip, short1, panel->Client()->mapToGlobal(short1));
    QCoreApplication::sendEvent(panel->Client(), &none);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

TEST_F(FolderTest, SortingKeepsTheSelectionOnItsItems)
{
    Bmp("a.bmp", 30, 30);
    Bmp("b.bmp", 10, 10);
    Bmp("c.bmp", 20, 20);
    Show(dir.path());
    panel->SelectOnly(0);                  // a.bmp
    // Focus and selection are put on different items so that each must be carried over by itself:
    // a.bmp goes from 0 to 2, c.bmp from 2 to 1.
    panel->Selection().SetFocusIndex(2);   // c.bmp
    panel->SetSortType(imgshare::istSize); // b, c, a
    ASSERT_EQ(Names(), (QStringList{"b.bmp", "c.bmp", "a.bmp"}));
    EXPECT_EQ(panel->SelectedItem()->DisplayName(), "a.bmp");
    EXPECT_EQ(panel->SelectionList(), std::vector<int>{2});
    EXPECT_EQ(panel->Selection().FocusIndex(), 1);
}

TEST_F(FolderTest, ClearingTheListClosesTheEditorWithoutRenaming)
{
    Bmp("a.bmp");
    Show(dir.path());
    // Valid up to the Reload below, which builds the list anew; the reference must not be used
    // after it.
    TPanelItem &item = *panel->Items()[0];
    ASSERT_TRUE(item.BeginEdit());
    ASSERT_TRUE(panel->Editor()->isVisible());
    panel->Editor()->SetText("renamed.bmp");
    panel->Editor()->SetModified(true);
    panel->Reload();
    EXPECT_FALSE(panel->Editor()->isVisible());
    EXPECT_TRUE(QFile::exists(Path("a.bmp")));
    EXPECT_FALSE(QFile::exists(Path("renamed.bmp")));
    EXPECT_TRUE(panel->SelectionList().empty());
}

TEST_F(FolderTest, FileListModeAddClearReloadAndSwitchingBack)
{
    Bmp("a.bmp");
    Bmp("b.bmp");
    Show(dir.path());
    ASSERT_EQ(panel->Items().Count(), 2);
    int renders = 0;
    panel->OnImageLoad = [&](platform::TObject *, TPanelItem *) { ++renders; };
    panel->SetViewMode(imgshare::ivmFile);
    EXPECT_EQ(panel->Items().Count(), 0);
    EXPECT_EQ(panel->TopIndex(), -1);
    ASSERT_NE(panel->AddFile(Path("b.bmp")), nullptr);
    ASSERT_NE(panel->AddFile(Path("a.bmp")), nullptr);
    EXPECT_EQ(Names(), (QStringList{"b.bmp", "a.bmp"}));
    // An empty path is no error, unlike a missing file: it adds an item without a file behind it.
    // It counts in the list but renders nothing, so the three items give 2 renders, and 4 after
    // the Reload.
    EXPECT_EQ(panel->AddFile(QString())->Pidl(), nullptr); // a blank item
    EXPECT_EQ(panel->Items().Count(), 3);
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_EQ(renders, 2);
    // Reload renders every visible thumbnail again and keeps the list.
    panel->Reload();
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_EQ(renders, 4);
    EXPECT_EQ(panel->Items().Count(), 3);
    panel->ClearItems();
    EXPECT_EQ(panel->Items().Count(), 0);
    // In folder mode ClearItems does nothing; back in folder mode the folder is read again.
    panel->SetViewMode(imgshare::ivmFolder);
    // The order is the folder's sorted one again, not the b, a order in which the files were added
    // to the list.
    EXPECT_EQ(Names(), (QStringList{"a.bmp", "b.bmp"}));
    panel->ClearItems();
    EXPECT_EQ(panel->Items().Count(), 2);
}

TEST_F(FolderTest, ViewModeBeforeTheWindowIsOnlyStored)
{
    panel->SetViewMode(imgshare::ivmFile);
    EXPECT_FALSE(panel->HandleAllocated());
    panel->show();
    EXPECT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(panel->ViewMode(), imgshare::ivmFile);
    EXPECT_EQ(panel->Items().Count(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(FolderTest, ColourFontAndBorderChangesReadTheFolderAgain)
{
    Pictures(20);
    Show(dir.path());
    const std::function<void()> changesOf[] = {
        [&] { panel->SetColor(platform::clSilver); },
        [&] {
            QFont font = panel->font();
            // Qt reports a pixel size of -1 for a font set in points, so a fixed size is used
            // then; otherwise 3 pixels more make sure the font really changes.
            font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 3 : 20);
            panel->setFont(font);
        },
        [&] { panel->SetBorderStyle(imgshare::bsNone); },
    };
    for (const auto &change : changesOf) {
        // Each round scrolls and selects again, because the change before it reset both; without
        // this the checks for top 0 and no selection would prove nothing.
        panel->ScrollRowDown();
        panel->SelectOnly(5);
        const int before = changes;
        change();
        EXPECT_EQ(changes, before + 1);
        EXPECT_EQ(panel->TopIndex(), 0);
        EXPECT_EQ(panel->SelectedItem(), nullptr);
        EXPECT_EQ(panel->Items().Count(), 20);
    }
    // The new colour is the panel's background, the new font sets the row pitch.
    EXPECT_EQ(panel->OffscreenBitmap().pixelColor(panel->Client()->width() - 1, 0),
              platform::ToQColor(platform::clSilver));
    EXPECT_EQ(panel->Grid().Metrics().LineHeight, lineHeight(*panel));
}

TEST_F(FolderTest, NewPanelDefaults)
{
    // A separate panel, because the fixture's own one has already been given the capture settings
    // and a size and would not show the defaults.
    TImgPanel fresh;
    EXPECT_EQ(fresh.size(), QSize(250, 150));
    EXPECT_EQ(fresh.Color(), platform::clWhite);
    EXPECT_EQ(fresh.View().IconSpacing().X(), 4);
    EXPECT_EQ(fresh.View().IconSpacing().Y(), 4);
    EXPECT_EQ(fresh.BorderStyle(), imgshare::bsSingle);
    EXPECT_TRUE(fresh.ScrollBar());
    EXPECT_TRUE(fresh.HideSelection());
    EXPECT_FALSE(fresh.MultiSelect());
    EXPECT_EQ(fresh.ViewMode(), imgshare::ivmFolder);
    EXPECT_EQ(fresh.TopIndex(), -1);
}
