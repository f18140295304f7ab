/*
 * Checks a folder panel's item list against real files in a temporary folder, with a fake host
 * standing in for the window. The host holds the state the list reads: the folder shown, folder or
 * file-list mode, sort direction, columns, top index and selection. It also records what the list
 * asks of it, such as scrolling, repainting, opening and queued work. Tests therefore set the host
 * first, fill the list with FillFromFolder or ItemFromPath, and sort before they rely on an index.
 * After SortItems on the full folder, index 0 is "sub", 2 is "a.bmp", 6 is "d.jpg" and 7 is
 * "link".
 */
#include "imgshare/PanelItems.h"
#include "FakePanelHost.h"
#include "TestSupport.h"
#include "imgshare/IconCache.h"
#include "imgshare/PanelHost.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/Thumb.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/SystemImageList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace imgshare;
using platform::TShellFolder;
using testsupport::FakePanelHost;

namespace
{

// Reads the names in the list's current order, so one comparison checks both which items are
// present and how they are sorted.
std::vector<QString> NamesOf(TPanelItems &items)
{
    std::vector<QString> names;
    for (int i = 0; i < items.Count(); ++i)
        names.push_back(items[i]->DisplayName());
    return names;
}

// A folder with three BMP files, one JPEG, a sub-folder, a hidden file and a
// symbolic link to the sub-folder.
class PanelItemsTest : public ::testing::Test
{
protected:
    // The files hold the single byte "x" and are no real pictures, so whatever the tests learn
    // about a file's kind cannot come from its content.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        for (const char *name : {"a.bmp", "B.BMP", "c10.bmp", "c9.bmp", "d.jpg", ".hidden"})
            testsupport::writeFile(root + "/" + name, "x");
        ASSERT_TRUE(QDir(root).mkdir("sub"));
        ASSERT_TRUE(QFile::link(root + "/sub", root + "/link"));
        // The geometry test counts on this spacing of 4: a cell of 100 gives a column pitch of
        // 104.
        panel.view.IconSpacing().SetX(4);
        panel.view.IconSpacing().SetY(4);
        panel.Show(root);
    }

    QTemporaryDir dir;
    QString root;
    FakePanelHost panel;
    // Must stay declared after panel: it is built from panel, and members are destroyed in reverse
    // order, so the list goes before its host. The temporary folder, declared first, is removed
    // last.
    TPanelItems items{panel};
};

} // namespace

// The stored pattern is the filter in lower case with one semicolon at either end, added only
// where missing. Matching ignores letter case but not spaces: in "*.bmp; *.jpg" the blank keeps
// "a.jpg" out. Only the last extension counts, so "photo.tar.gz" passes "*.gz" and fails
// "*.tar.gz", while "*" stands for names without an extension. An empty filter becomes "*.*", and
// a filter holding "*.*" is not active and lets other files through.
TEST(DispTypesFilter, PatternAndMatchTable)
{
    const struct {
        const char *ext, *pattern;
        bool active;
        std::vector<std::pair<const char *, bool>> paths;
    } cases[] = {
        {"*.BMP", ";*.bmp;", true, {{"/p/a.bmp", true}, {"/p/B.BMP", true}, {"/p/a.jpg", false}}},
        {"*.bmp;*.jpg", ";*.bmp;*.jpg;", true, {{"/p/a.jpg", true}, {"/p/a.bmp", true}}},
        {"*.bmp; *.jpg", ";*.bmp; *.jpg;", true, {{"/p/a.jpg", false}, {"/p/a.bmp", true}}},
        {"readme.txt", ";readme.txt;", true, {{"/p/README.TXT", true}, {"/p/other.txt", false}}},
        {"*", ";*;", true, {{"/p/Makefile", true}, {"/p/a.bmp", false}}},
        {"*.gz", ";*.gz;", true, {{"/p/photo.tar.gz", true}}},
        {"*.tar.gz", ";*.tar.gz;", true, {{"/p/photo.tar.gz", false}}},
        {"", ";*.*;", false, {{"/p/anything", true}}},
        {"*.bmp;*.*", ";*.bmp;*.*;", false, {{"/p/a.jpg", true}}},
        {";*.JPG;", ";*.jpg;", true, {{"/p/x.Jpg", true}}},
    };
    for (const auto &c : cases) {
        TDispTypes types;
        types.SetExt(QString::fromUtf8(c.ext));
        EXPECT_EQ(types.Pattern(), QString::fromUtf8(c.pattern)) << c.ext;
        EXPECT_EQ(types.FilterActive(), c.active) << c.ext;
        for (const auto &[path, match] : c.paths)
            EXPECT_EQ(types.Matches(QString::fromUtf8(path)), match) << c.ext << " " << path;
    }
}

// With no filter set, the hidden file and the link are listed too. Folders come first, then files
// without regard to case and with numbers compared as numbers, so "c9" precedes "c10".
TEST_F(PanelItemsTest, FillFromFolderListsEverythingWithoutAskingPaths)
{
    items.FillFromFolder();
    items.SortItems();
    EXPECT_EQ(NamesOf(items), (std::vector<QString>{"sub", ".hidden", "a.bmp", "B.BMP", "c9.bmp",
                                                    "c10.bmp", "d.jpg", "link"}));
    // No path was needed to list the items, so none is stored yet; FullPath works it out when it
    // is first asked for.
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_FALSE(items[i]->FullPathValid()) << i;
    EXPECT_TRUE(items[0]->IsFolder());
    EXPECT_EQ(items[0]->Overlay(), -1);
    // A link to a folder counts as a file here: it sorts among the files and differs from them by
    // overlay 1, where -1 means no overlay.
    TPanelItem *link = items[7];
    EXPECT_FALSE(link->IsFolder());
    EXPECT_EQ(link->Overlay(), 1);
    EXPECT_TRUE(panel.queued.empty()); // look-ahead is off
}

TEST_F(PanelItemsTest, FillFromFolderAppliesTheExtensionFilterToFilesOnly)
{
    panel.view.DispTypes().SetExt("*.bmp");
    panel.view.DispTypes().SetHidden(false);
    // Look-ahead makes the fill hand the ids of listed files to the host's queue, which the checks
    // below compare.
    panel.viewImage.SetLookAhead(true);
    items.FillFromFolder();
    items.SortItems();
    EXPECT_EQ(NamesOf(items), (std::vector<QString>{"sub", "a.bmp", "B.BMP", "c9.bmp", "c10.bmp"}));
    for (int i = 0; i < items.Count(); ++i) {
        EXPECT_TRUE(items[i]->FullPathValid()) << i; // the filter's path was kept
        EXPECT_EQ(items[i]->FullPath(), root + "/" + items[i]->DisplayName());
    }
    // Every listed file was offered to the look-ahead, front of the queue.
    std::vector<int> files;
    // Starts at 1 because index 0 is "sub", and folders are not queued.
    for (int i = 1; i < items.Count(); ++i)
        files.push_back(items[i]->Id());
    // Both lists are sorted because only the set of queued ids matters here, not their order.
    std::sort(panel.queued.begin(), panel.queued.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(panel.queued, files);
    EXPECT_TRUE(panel.queuedAtEnd.empty());

    // Only folders, or nothing from a folder that cannot be read.
    TPanelItems folders(panel);
    panel.view.DispTypes().SetNonFolders(false);
    folders.FillFromFolder();
    // The link is missing although it points to a folder, since it counts as a file.
    EXPECT_EQ(NamesOf(folders), (std::vector<QString>{"sub"}));
    TPanelItems none(panel);
    panel.folder = std::make_shared<TShellFolder>(QFile::encodeName(root + "/gone"));
    none.FillFromFolder();
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(PanelItemsTest, ItemFromPathAcceptsOnlyTheExactName)
{
    panel.FileMode();
    // Apart from "missing.bmp", these spellings lead to an existing file, yet they are refused: a
    // path must be absolute and written exactly as the file system would give it, without "..",
    // doubled or trailing slashes.
    for (const QString &bad : {QString("a.bmp"), QString("sub/../a.bmp"), root + "/sub/../a.bmp",
                               root + "/missing.bmp", root + "//a.bmp", root + "/a.bmp/"})
        EXPECT_EQ(items.ItemFromPath(bad), nullptr) << bad.toStdString();
    // Other letter case: only where the file system has that name.
    EXPECT_EQ(items.ItemFromPath(root + "/A.BMP"), nullptr);
    testsupport::writeFile(root + "/A.BMP", "y");
    TPanelItem *upper = items.ItemFromPath(root + "/A.BMP");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->FullPath(), root + "/A.BMP");
    // The count of 1 also shows that the refused paths above left no items behind.
    EXPECT_EQ(items.Count(), 1);

    TPanelItem *item = items.ItemFromPath(root + "/a.bmp");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->FullPathValid());
    EXPECT_EQ(item->DisplayName(), "a.bmp");
    // In file-list mode an item carries its own parent, so both identifier lists resolve from the
    // desktop: the parent to the folder, the absolute one to the file.
    EXPECT_EQ(GetItemName(*TShellFolder::Desktop(), item->ParentPidl(), platform::SHGDN_FORPARSING),
              root);
    EXPECT_EQ(GetItemName(*TShellFolder::Desktop(), item->AbsolutePidl().get(),
                          platform::SHGDN_FORPARSING),
              root + "/a.bmp");

    TPanelItem *folder = items.ItemFromPath(root + "/sub");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsFolder());
    TPanelItem *link = items.ItemFromPath(root + "/link");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Overlay(), 1);

    // An empty path is not an error: it adds a blank item with no identifier list, an empty name
    // and icon index -1.
    TPanelItem *blank = items.ItemFromPath("");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Pidl(), nullptr);
    EXPECT_EQ(blank->DisplayName(), "");
    EXPECT_EQ(blank->IconIndex(), -1);
    // Five items: "A.BMP", "a.bmp", "sub", "link" and the blank one.
    EXPECT_EQ(items.Count(), 5);
}

TEST_F(PanelItemsTest, CompareItemsPutsBlanksFirstAndDescendReverses)
{
    items.FillFromFolder();
    items.ItemFromPath(""); // a blank item, added in folder mode
    items.SortItems();
    const std::vector<QString> ascending = NamesOf(items);
    EXPECT_EQ(ascending.front(), "");
    EXPECT_EQ(ascending[1], "sub");

    panel.descend = true;
    items.SortItems();
    std::vector<QString> descending = NamesOf(items);
    EXPECT_EQ(descending.front(), ""); // the blank item still comes first
    // Only the part after the blank item is turned round, because descending order leaves the
    // blank in front. Folders do move: "sub" goes from second place to last.
    std::reverse(descending.begin() + 1, descending.end());
    EXPECT_EQ(descending, ascending);
    EXPECT_EQ(items.CompareItems(items[1], items[1]), 0);

    // File-list mode by name: case-sensitive byte order of the names.
    TPanelItems list(panel);
    panel.FileMode();
    panel.descend = false;
    for (const char *name : {"a.bmp", "B.BMP", "c9.bmp"})
        ASSERT_NE(list.ItemFromPath(root + "/" + name), nullptr);
    list.SortItems();
    // Upper-case letters have lower byte values ("B" is 66, "a" is 97), so "B.BMP" leads here,
    // while folder mode puts it after "a.bmp".
    EXPECT_EQ(NamesOf(list), (std::vector<QString>{"B.BMP", "a.bmp", "c9.bmp"}));
    EXPECT_LT(list.CompareItems(list[0], list[1]), 0);
}

// The first fill of eight items uses ids 0 to 7, so the next id is 8. Clear does not start the
// count again: the refilled list begins at 8, and an id kept from before finds nothing (-1)
// instead of a different item.
TEST_F(PanelItemsTest, IdsComeFromANeverResetCounter)
{
    items.FillFromFolder();
    const int count = items.Count();
    EXPECT_EQ(items.NextId(), count);
    EXPECT_EQ(items.IndexOfId(items[3]->Id()), 3);
    items.Clear();
    items.FillFromFolder();
    EXPECT_EQ(items[0]->Id(), count);
    EXPECT_EQ(items.IndexOfId(0), -1);
}

TEST_F(PanelItemsTest, RenameKeepsIdAndPositionAndRefusesToOverwrite)
{
    items.FillFromFolder();
    items.SortItems();
    TPanelItem *item = items[2];
    ASSERT_EQ(item->DisplayName(), "a.bmp");
    const int id = item->Id();
    // "d.jpg" already exists, so the rename fails and leaves the item's path and both files as
    // they were.
    EXPECT_FALSE(item->Rename("d.jpg"));
    EXPECT_EQ(item->FullPath(), root + "/a.bmp");
    EXPECT_TRUE(QFile::exists(root + "/a.bmp"));
    EXPECT_EQ(testsupport::readFile(root + "/d.jpg"), "x");

    ASSERT_TRUE(item->Rename("zz.bmp"));
    // The item stays at index 2 although "zz.bmp" would sort further down: renaming does not sort
    // again, so indexes and pointers held elsewhere remain good.
    EXPECT_EQ(items[2], item);
    EXPECT_EQ(item->Id(), id);
    EXPECT_EQ(item->DisplayName(), "zz.bmp");
    EXPECT_TRUE(item->FullPathValid());
    EXPECT_EQ(item->FullPath(), root + "/zz.bmp");
    EXPECT_TRUE(QFile::exists(root + "/zz.bmp"));

    // In file-list mode the item's own parent folder renames it.
    TPanelItems list(panel);
    panel.FileMode();
    TPanelItem *file = list.ItemFromPath(root + "/c9.bmp");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Rename("c8.bmp"));
    EXPECT_EQ(file->FullPath(), root + "/c8.bmp");
}

TEST_F(PanelItemsTest, IconBitmapSharesOnePicturePerKeyInFolderMode)
{
    items.FillFromFolder();
    items.SortItems();
    // Indexes 2 and 4 are "a.bmp" and "c9.bmp", two files of one kind and so with one icon.
    TPanelItem *a = items[2], *b = items[4];
    ASSERT_EQ(a->DisplayName(), "a.bmp");
    ASSERT_GE(a->IconIndex(), 0);
    EXPECT_EQ(a->IconIndex(), b->IconIndex());
    const QImage first = a->IconBitmap();
    EXPECT_TRUE(a->BitmapShared());
    EXPECT_EQ(first.size(), QSize(32, 32));
    EXPECT_EQ(first.format(), QImage::Format_BGR888);
    const QImage second = b->IconBitmap();
    // Copies of a QImage share their pixels until one is changed, so equal addresses prove that
    // the second call took the cached picture and did not draw another.
    EXPECT_EQ(second.constBits(), first.constBits()); // the same picture
    EXPECT_EQ(panel.iconCache.Count(), 1);
    EXPECT_FALSE(panel.iconCache.Find(TIconCache::Key(a->IconIndex(), -1)).isNull());

    TPanelItem *folder = items[0];
    EXPECT_NE(folder->IconIndex(), a->IconIndex());
    folder->IconBitmap();
    // The folder's icon index differs, which makes a second cache key.
    EXPECT_EQ(panel.iconCache.Count(), 2);

    // File-list mode: a picture of the item's own, resampled when BigIcon is on.
    panel.iconCache.Clear();
    panel.FileMode();
    panel.viewImage.SetBigIcon(true);
    TPanelItems list(panel);
    TPanelItem *file = list.ItemFromPath(root + "/a.bmp");
    ASSERT_NE(file, nullptr);
    const QImage own = file->IconBitmap();
    EXPECT_FALSE(file->BitmapShared());
    EXPECT_EQ(own.size(), QSize(48, 48));
    // The item's own picture must not enter the shared cache, where folder mode would find it
    // under the same key at the wrong size.
    EXPECT_EQ(panel.iconCache.Count(), 0);
}

TEST_F(PanelItemsTest, ExecuteEntersFoldersFollowsLinksAndLaunchesFiles)
{
    std::vector<QString> launched;
    // Replaces the launcher for the whole process, so no real program starts. The replacement
    // refers to the local vector, hence the old launcher is put back before the test ends.
    const auto old = platform::TShellLauncher::SetLauncher([&](const QUrl &url) {
        launched.push_back(url.toLocalFile());
        return true;
    });
    items.FillFromFolder();
    items.SortItems();
    items[0]->Execute(); // sub
    EXPECT_EQ(panel.openedPidl, root + "/sub");
    items[7]->Execute(); // link -> sub
    // A link is opened by its target's path, not by an identifier list. The expected path is
    // canonical because the temporary folder may itself lie behind a link.
    EXPECT_EQ(panel.openedPath, QDir(root + "/sub").canonicalPath());
    items[2]->Execute(); // a.bmp
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], root + "/a.bmp");

    // File-list mode: everything is launched by its path, folders included.
    TPanelItems list(panel);
    panel.FileMode();
    // Cleared so that the check below can tell that the folder was launched and not entered.
    panel.openedPidl.clear();
    list.ItemFromPath(root + "/sub")->Execute();
    list.ItemFromPath("")->Execute(); // a blank item launches nothing
    platform::TShellLauncher::SetLauncher(old);
    EXPECT_EQ(panel.openedPidl, "");
    // The two launches are "a.bmp" from folder mode and "sub" from here; the blank item added
    // none.
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1], root + "/sub");
}

TEST_F(PanelItemsTest, AttributeTestsAndSelectionPidls)
{
    items.FillFromFolder();
    items.SortItems();
    EXPECT_TRUE(items[2]->HasAttributes(platform::SFGAO_CANRENAME));
    EXPECT_FALSE(items[2]->HasAttributes(platform::SFGAO_DROPTARGET));
    EXPECT_TRUE(items[0]->HasAttributes(platform::SFGAO_DROPTARGET));
    EXPECT_TRUE(items.FolderHasAttributes(platform::SFGAO_DROPTARGET));

    // The order is deliberate: the identifiers follow the selection, so the first belongs to item
    // 2, not item 0.
    panel.selection = {2, 0};
    ASSERT_EQ(items.BuildSelectionPidls(), 2);
    EXPECT_FALSE(items.OwnsPidls());
    EXPECT_EQ(items.SelectionPidls()[0], items[2]->Pidl()); // borrowed
    EXPECT_TRUE(items.PidlsHaveAttributes(platform::SFGAO_CANCOPY));
    // An attribute must hold for the whole selection; "sub" is a folder but "a.bmp" is not.
    EXPECT_FALSE(items.PidlsHaveAttributes(platform::SFGAO_FOLDER)); // not shared by both

    // A folder more than one level below the root has a last identifier.
    EXPECT_TRUE(items.BuildFolderPidl());
    // BuildFolderPidl replaces the selection's identifiers with the shown folder's last one, which
    // holds just the folder's own name.
    EXPECT_EQ(platform::TItemIdList::Names(items.SelectionPidls()[0]),
              std::vector<QByteArray>{QFile::encodeName(QDir(root).dirName())});

    panel.FileMode();
    TPanelItems list(panel);
    list.ItemFromPath(root + "/a.bmp");
    list.ItemFromPath(root + "/d.jpg");
    panel.selection = {1};
    ASSERT_EQ(list.BuildSelectionPidls(), 1);
    // Here the identifiers are absolute ones made for the list, which therefore owns them, unlike
    // the borrowed ones of folder mode.
    EXPECT_TRUE(list.OwnsPidls());
    EXPECT_EQ(
        GetItemName(*TShellFolder::Desktop(), list.SelectionPidls()[0], platform::SHGDN_FORPARSING),
        root + "/d.jpg");
    panel.selection.clear();
    EXPECT_EQ(list.BuildSelectionPidls(), 0);
    // With nothing selected the answer is false, so a command that depends on an attribute is not
    // offered for an empty selection.
    EXPECT_FALSE(list.PidlsHaveAttributes(platform::SFGAO_CANCOPY));
}

TEST(PanelItemsRoot, FolderPidlRightUnderTheDesktopHasNoLastIdentifier)
{
    FakePanelHost panel;
    panel.Show("/tmp");
    TPanelItems items(panel);
    // The result is false, yet the list still gets one entry, a null one, so callers must check
    // the result or the entry before using it.
    EXPECT_FALSE(items.BuildFolderPidl());
    ASSERT_EQ(items.SelectionPidls().size(), 1u);
    EXPECT_EQ(items.SelectionPidls()[0], nullptr);
    panel.Show("/");
    EXPECT_TRUE(items.FolderHasAttributes(platform::SFGAO_LINK)); // the desktop always passes

    // An object right under the root is its own last identifier.
    panel.FileMode();
    TPanelItem *top = items.ItemFromPath("/tmp");
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsFolder());
    EXPECT_EQ(top->DisplayName(), "tmp");
}

// Places follow from the index alone, so the list is left unsorted. With 4 columns, item 5 is in
// column 1, row 1. Its cell starts at x = 4 + 104 = 108 and y = 4 + 119 = 123, where the row pitch
// is 100 + 15 + 4. The picture lies 3 inside the 100 x 100 square, leaving 94 x 94, and the
// caption begins at 123 + 100 = 223.
TEST_F(PanelItemsTest, CellGeometryAndScrolling)
{
    items.FillFromFolder();
    // Defaults: cell 100 x 100, margin 3, spacing 4, caption line 13 + 2.
    EXPECT_EQ(items.ColumnPitch(), 104);
    EXPECT_EQ(items.CaptionLineHeight(), 15);
    EXPECT_EQ(items.RowPitch(), 119);
    TPanelItem *item = items[5];
    EXPECT_EQ(item->Column(), 1);
    EXPECT_EQ(item->Row(), 1);
    EXPECT_EQ(item->ItemRect(TPanelItem::irCell), QRect(108, 123, 100, 115));
    EXPECT_EQ(item->ItemRect(TPanelItem::irPicture), QRect(111, 126, 94, 94));
    EXPECT_EQ(item->ItemRect(TPanelItem::irCaption), QRect(108, 223, 100, 15));
    panel.topIndex = 4;
    // With item 4 on top, item 5 is in the first visible row, so its top is just the spacing.
    EXPECT_EQ(item->ItemRect(TPanelItem::irCell).top(), 4);
    panel.view.SetShowCaptions(false);
    EXPECT_EQ(items.RowPitch(), 104);

    // Visible (4 to 11): nothing; above: its row becomes the first; below: the last.
    panel.topIndex = 4;
    item->MakeVisible();
    items[7]->MakeVisible();
    EXPECT_TRUE(panel.scrolledTo.empty());
    items[1]->MakeVisible();
    panel.topIndex = 0;
    panel.columns = 2; // 0 to 3 visible; item 7's row (6) becomes the second row
    items[7]->MakeVisible();
    // Item 1 scrolled to its row's first item, 0. Item 7's row starts at 6; as the second of two
    // visible rows it needs the row before it on top, which starts at 4.
    EXPECT_EQ(panel.scrolledTo, (std::vector<int>{0, 4}));
    panel.columns = 4;

    item->SetSelected(true);
    item->SetSelected(true);
    EXPECT_TRUE(item->Selected());
    // Selecting an item that is already selected repaints nothing, so two calls leave one entry.
    EXPECT_EQ(panel.repainted, std::vector<int>{5});

    // A panel too narrow for a column has no places to give: the column is -1 and the rectangle
    // empty, with no division by zero.
    panel.columns = 0;
    EXPECT_EQ(item->Column(), -1);
    EXPECT_TRUE(item->ItemRect(TPanelItem::irCell).isEmpty());
}

// The kind comes from the name, as the content is only "x". It is kept once known, and a kind set
// from outside replaces it until ClearCaches, after which the name decides again.
TEST_F(PanelItemsTest, ImageTypeIsCachedAndFoldersAreDirs)
{
    items.FillFromFolder();
    items.SortItems();
    EXPECT_EQ(items[0]->ImageType(), imgutils::iitDir);
    EXPECT_EQ(items[2]->ImageType(), imgutils::iitBmp);
    EXPECT_EQ(items[6]->ImageType(), imgutils::iitJpeg);
    items[6]->SetImageType(imgutils::iitTxt); // a kind found by the worker
    EXPECT_EQ(items[6]->ImageType(), imgutils::iitTxt);
    items[6]->ClearCaches();
    EXPECT_FALSE(items[6]->ImageTypeValid());
    EXPECT_EQ(items[6]->ImageType(), imgutils::iitJpeg);
}

TEST_F(PanelItemsTest, PurgeCachedThumbnailsDropsTheRecordsOnlyWithAutoThumb)
{
    imgutils::TThumb &cache = panel.viewImage.Thumbnail();
    // The cache file's place must be set before the entry is written; the entry is then found by
    // the picture's full path.
    cache.SetPathType(imgutils::iptFree);
    cache.SetPath(root);
    cache.SetFileName("thumbs.dat");
    cache.WriteEntry(root + "/a.bmp", "jpeg-bytes");
    items.FillFromFolder();
    QByteArray data;

    items.PurgeCachedThumbnails(); // AutoThumb is off: nothing happens
    EXPECT_EQ(panel.stops, 0);
    EXPECT_TRUE(cache.ReadEntry(root + "/a.bmp", data));

    panel.viewImage.ImgUtil().SetAutoThumb(true);
    items.PurgeCachedThumbnails();
    // Purging also asks the host to stop, once; with AutoThumb off it did not even do that.
    EXPECT_EQ(panel.stops, 1);
    EXPECT_FALSE(cache.ReadEntry(root + "/a.bmp", data));
}
