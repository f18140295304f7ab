// The panel's selection, keys and mouse: hit testing, the key tables, Shift
// ranges and Ctrl toggles, clicks on captions that open the editor, and what
// ends an edit.
#include "PanelTestSupport.h"
#include "ShellUiTestSupport.h"
#include "imgshare/DefaultExec.h"
#include "imgshare/ImgInplaceEdit.h"
#include "platform/core/Thread.h"
#include "platform/shell/ShellLauncher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;
using imgpanel::TImgPanel;
using imgshare::TPanelItem;

namespace
{

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousLauncher = platform::TShellLauncher::SetLauncher([this](const QUrl &url) {
            launched << url.toLocalFile();
            return true;
        });
        panel = std::make_unique<TImgPanel>();
        applyCaptureSettings(*panel);
        panel->OnSelectItem = [this](platform::TObject *, TPanelItem *item) {
            selected.push_back(item->Index());
        };
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
    }
    void TearDown() override
    {
        panel.reset();
        platform::TShellLauncher::SetLauncher(previousLauncher);
    }

    // n pictures in folder mode (or added one by one in file-list mode), focused.
    void Show(int n, imgshare::TViewMode mode = imgshare::ivmFolder)
    {
        for (int i = 0; i < n; ++i)
            writeBmp(Path(i), 20, 10, Qt::blue);
        panel->SetViewMode(mode);
        if (mode == imgshare::ivmFolder)
            panel->SetFolder(dir.path());
        panel->show();
        if (mode == imgshare::ivmFile) {
            for (int i = 0; i < n; ++i)
                panel->AddFile(Path(i));
        }
        panel->activateWindow();
        panel->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, 5000));
        ASSERT_EQ(panel->VisibleCount(), 8);
    }
    QString Path(int i) const
    {
        return dir.filePath(QStringLiteral("n%1.bmp").arg(i, 2, 10, QChar('0')));
    }
    void Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier)
    {
        QTest::keyClick(panel.get(), Qt::Key(key), shift);
    }
    // A point in the picture area of item `index` (visible).
    QPoint PictureOf(int index) const
    {
        return panel->Grid().ImageArea(panel->Grid().VisibleSlot(index)).center();
    }
    void Click(QPoint at, Qt::KeyboardModifiers shift = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(panel->Client(), button, shift, at);
    }
    void DoubleClick(QPoint at)
    {
        Click(at);
        QTest::mouseDClick(panel->Client(), Qt::LeftButton, Qt::NoModifier, at);
    }
    std::vector<int> Selection() const { return panel->SelectionList(); }
    int Focus() const { return panel->Selection().FocusIndex(); }

    QTemporaryDir dir;
    std::unique_ptr<TImgPanel> panel;
    std::vector<int> selected;
    QStringList launched;
    platform::TShellLauncher::TLaunchFn previousLauncher;
};

} // namespace

TEST_F(InputTest, NavigationKeyTable)
{
    Show(10);
    const struct {
        int from, key, to;
    } cases[] = {
        {5, Qt::Key_PageUp, 1}, {5, Qt::Key_PageDown, 9}, {1, Qt::Key_PageDown, 9},
        {4, Qt::Key_Left, 4},   {5, Qt::Key_Left, 4},     {3, Qt::Key_Right, 3},
        {9, Qt::Key_Right, 9},  {2, Qt::Key_Right, 3},    {6, Qt::Key_Down, 6},
        {5, Qt::Key_Down, 9},   {3, Qt::Key_Up, 3},       {7, Qt::Key_Up, 3},
        {5, Qt::Key_Home, 0},   {2, Qt::Key_End, 9},
    };
    for (const auto &c : cases) {
        panel->SelectIndex(c.from, Qt::NoModifier, false);
        Key(c.key);
        EXPECT_EQ(Focus(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(Selection(), std::vector<int>{c.to}) << c.from << " key " << c.key;
        EXPECT_EQ(panel->SelectedItem()->Index(), c.to);
    }
}

TEST_F(InputTest, ShiftRangesCtrlFocusAndSpace)
{
    Show(10);
    panel->SetMultiSelect(true);
    Click(PictureOf(1));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Ctrl with an arrow moves only the focus mark; Enter still acts on the
    // last selected item.
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Focus(), 5);
    EXPECT_EQ(panel->SelectedItem()->Index(), 6);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Key(Qt::Key_Space, Qt::ControlModifier); // flips item 5
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3, 4, 6}));
    Key(Qt::Key_Return);
    EXPECT_EQ(launched, QStringList{Path(5)});
    // Ctrl+click toggles and still fires OnSelectItem.
    selected.clear();
    Click(PictureOf(2), Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(selected, std::vector<int>{2});
    Click(PictureOf(7), Qt::ShiftModifier); // from the anchor, 2
    EXPECT_EQ(Selection(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 8, 9}));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selection().size(), 10u);
}

TEST_F(InputTest, WithoutMultiSelectClicksAndKeysArePlain)
{
    Show(10);
    Click(PictureOf(1));
    Click(PictureOf(3), Qt::ControlModifier);
    EXPECT_EQ(Selection(), std::vector<int>{3});
    Click(PictureOf(5), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), std::vector<int>{5});
    // The keys obey MultiSelect as the mouse does: Shift and Ctrl only move.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), std::vector<int>{6});
    Key(Qt::Key_Left, Qt::ControlModifier);
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Selection(), std::vector<int>{5});
    EXPECT_EQ(Focus(), 5);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(Selection(), std::vector<int>{5});
    // A plain click on a selected item fires OnSelectItem again.
    selected.clear();
    Click(PictureOf(5));
    Click(PictureOf(5));
    EXPECT_EQ(selected, (std::vector<int>{5, 5}));
}

TEST_F(InputTest, HitTestMissesTheSpacingAndBesideAShortCaption)
{
    Show(3);
    const QRect box1 = panel->Grid().FrameBox(1);
    EXPECT_EQ(panel->HitTest(box1.left(), box1.top()), panel->Items()[1]);
    EXPECT_EQ(panel->HitTest(box1.left() - 1, box1.top() + 5), nullptr); // spacing
    EXPECT_EQ(panel->HitTest(1, 1), nullptr);
    const QRect caption = panel->Items()[1]->CaptionRect();
    ASSERT_GT(caption.left(), box1.left());
    EXPECT_EQ(panel->HitTest(caption.center().x(), caption.center().y()), panel->Items()[1]);
    EXPECT_EQ(panel->HitTest(box1.left() + 1, caption.center().y()), nullptr);
    EXPECT_EQ(panel->HitTest(PictureOf(5).x(), PictureOf(5).y()), nullptr); // no item 5
    // A click there clears the selection.
    Click(PictureOf(1));
    Click(QPoint(box1.left() - 1, box1.top() + 5));
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(panel->SelectedItem(), nullptr);
}

TEST_F(InputTest, CaptionClickOnTheSelectedItemOpensTheEditor)
{
    Show(3);
    const QPoint caption = panel->Items()[1]->CaptionRect().center();
    Click(caption); // selects it
    EXPECT_FALSE(panel->Editor()->isVisible());
    Click(PictureOf(1)); // the picture part never opens it
    EXPECT_FALSE(panel->Editor()->isVisible());
    Click(caption);
    ASSERT_TRUE(panel->Editor()->isVisible());
    EXPECT_EQ(panel->Editor()->Text(), "n01.bmp");
    // Escape applies nothing.
    QTest::keyClicks(panel->Editor(), "x");
    QTest::keyClick(panel->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(panel->Editor()->isVisible());
    EXPECT_TRUE(QFile::exists(Path(1)));
    // F2 opens it; Enter applies a changed name. The folder is read again: the
    // cell shows the new name at its sorted place and stays selected.
    Key(Qt::Key_F2);
    ASSERT_TRUE(panel->Editor()->isVisible());
    panel->Editor()->selectAll();
    QTest::keyClicks(panel->Editor(), "renamed.bmp");
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    EXPECT_FALSE(QFile::exists(Path(1)));
    EXPECT_TRUE(QFile::exists(dir.filePath("renamed.bmp")));
    const int last = panel->Items().Count() - 1;
    EXPECT_EQ(panel->Items()[last]->DisplayName(), "renamed.bmp");
    EXPECT_EQ(panel->SelectedItem(), panel->Items()[last]);
    // A click elsewhere applies too; scrolling applies nothing.
    Key(Qt::Key_F2);
    panel->Editor()->selectAll();
    QTest::keyClicks(panel->Editor(), "clicked.bmp");
    Click(PictureOf(0));
    EXPECT_TRUE(QFile::exists(dir.filePath("clicked.bmp")));
    Key(Qt::Key_F2);
    panel->Editor()->selectAll();
    QTest::keyClicks(panel->Editor(), "scrolled.bmp");
    panel->SetTopIndex(0);
    EXPECT_FALSE(panel->Editor()->isVisible());
    EXPECT_FALSE(QFile::exists(dir.filePath("scrolled.bmp")));
}

TEST_F(InputTest, AClickOnAnUnfocusedPanelOnlyFocusesItBeforeEditing)
{
    Show(2);
    panel->SetHideSelection(false);
    Click(PictureOf(0));
    panel->clearFocus();
    ASSERT_FALSE(panel->hasFocus());
    const QPoint caption = panel->Items()[0]->CaptionRect().center();
    Click(caption);
    EXPECT_TRUE(panel->hasFocus());
    EXPECT_FALSE(panel->Editor()->isVisible());
    Click(caption);
    EXPECT_TRUE(panel->Editor()->isVisible());
}

TEST_F(InputTest, TheWatcherIsPausedDuringTheOwnRename)
{
    panel->ShellChangeNotification().SetNotifyTypes(imgshare::NotifyTypeBit(imgshare::intFileName));
    Show(2);
    int changes = 0;
    panel->OnChangeFolder = [&](platform::TObject *) { ++changes; };
    panel->SelectIndex(0, Qt::NoModifier, false);
    Key(Qt::Key_F2);
    panel->Editor()->selectAll();
    QTest::keyClicks(panel->Editor(), "mine.bmp");
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    ASSERT_TRUE(QFile::exists(dir.filePath("mine.bmp")));
    // The panel reads the folder once itself after its rename.
    EXPECT_EQ(changes, 1);
    // A change by someone else is still reported.
    writeBmp(dir.filePath("theirs.bmp"), 5, 5, Qt::red);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 1; }, 10000));
    EXPECT_EQ(changes, 2);
}

TEST_F(InputTest, ARenameCommittedWhileTheWatcherWaitsToReportStillRenamesTheFile)
{
    panel->ShellChangeNotification().SetNotifyTypes(imgshare::NotifyTypeBit(imgshare::intFileName));
    Show(2);
    panel->SelectIndex(0, Qt::NoModifier, false);
    Key(Qt::Key_F2);
    panel->Editor()->selectAll();
    QTest::keyClicks(panel->Editor(), "mine.bmp");
    // Someone else changes the folder; the watcher waits to report it, and
    // stopping it for the rename runs that re-read, which frees every item.
    writeBmp(dir.filePath("theirs.bmp"), 5, 5, Qt::red);
    ASSERT_TRUE(platform::WaitForSynchronizeRequest(10000));
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(dir.filePath("mine.bmp")));
    EXPECT_FALSE(QFile::exists(Path(0)));
    QStringList names;
    for (int i = 0; i < panel->Items().Count(); ++i)
        names << panel->Items()[i]->DisplayName();
    EXPECT_TRUE(names.contains("mine.bmp")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("theirs.bmp")) << names.join(' ').toStdString();
}

TEST_F(InputTest, ARefusedRenameSaysWhyAndKeepsEditingWithTheTypedName)
{
    testsupport::TTestPrompts prompts;
    Show(2);
    panel->SelectIndex(0, Qt::NoModifier, false);
    Key(Qt::Key_F2);
    const struct {
        QString typed;
        QString reason;
    } cases[] = {
        {"n01.bmp", "already exists"},
        {"", "empty"},
        {"a/b.bmp", "\"/\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(panel->Editor()->isVisible());
        panel->Editor()->selectAll();
        if (c.typed.isEmpty())
            QTest::keyClick(panel->Editor(), Qt::Key_Delete);
        else
            QTest::keyClicks(panel->Editor(), c.typed);
        prompts.errors.clear();
        QTest::keyClick(panel->Editor(), Qt::Key_Return);
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors.front().contains(c.reason))
            << prompts.errors.front().toStdString();
        // Still editing, with the name as typed.
        EXPECT_TRUE(panel->Editor()->isVisible());
        EXPECT_EQ(panel->Editor()->Text(), c.typed);
        EXPECT_TRUE(QFile::exists(Path(0)));
    }
    // A pasted line break is refused; the name keeps every typed character,
    // a no-break space included.
    panel->Editor()->selectAll();
    const QString typed = QStringLiteral("n\u00A0x.bmp");
    QTest::keyClicks(panel->Editor(), typed);
    QGuiApplication::clipboard()->setText("one\ntwo");
    panel->Editor()->paste();
    EXPECT_EQ(panel->Editor()->Text(), typed);
    prompts.errors.clear();
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_FALSE(panel->Editor()->isVisible());
    EXPECT_TRUE(QFile::exists(dir.filePath(typed)));
    EXPECT_FALSE(QFile::exists(Path(0)));
    // The item's own name again renames nothing and says nothing.
    panel->SelectIndex(indexOfName(*panel, typed), Qt::NoModifier, false);
    Key(Qt::Key_F2);
    ASSERT_TRUE(panel->Editor()->isVisible());
    panel->Editor()->SetModified(true);
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath(typed)));
}

TEST_F(InputTest, DoubleClickAndEnterExecuteTheSelectedItem)
{
    Show(2);
    // A double-click is a click, then the double-click event.
    DoubleClick(PictureOf(1));
    EXPECT_EQ(launched, QStringList{Path(1)});
    panel->DefaultExec().SetDblClick(false);
    DoubleClick(PictureOf(0));
    EXPECT_EQ(launched.size(), 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(launched.last(), Path(0));
}

TEST_F(InputTest, RightPressKeepsTheSelectionOrClearsItOnEmptySpace)
{
    Show(4);
    panel->SetMultiSelect(true);
    // Each right click's release asks for the menu; the handler takes it.
    int menus = 0;
    panel->OnContextPopup = [&](platform::TObject *, const QPoint &, bool &handled) {
        ++menus;
        handled = true;
    };
    Click(PictureOf(0));
    Click(PictureOf(2), Qt::ControlModifier);
    Click(PictureOf(2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2}));
    Click(PictureOf(1), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Selection(), std::vector<int>{1});
    Click(PictureOf(6), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(menus, 3);
}

TEST_F(InputTest, OnlyTheLeftDoubleClickOpensTheItem)
{
    Show(2);
    int dblClicks = 0;
    panel->OnDblClick = [&](platform::TObject *) { ++dblClicks; };
    panel->OnContextPopup = [](platform::TObject *, const QPoint &, bool &handled) {
        handled = true;
    };
    Click(PictureOf(1));
    QTest::mouseDClick(panel->Client(), Qt::MiddleButton, Qt::NoModifier, PictureOf(1));
    QTest::mouseDClick(panel->Client(), Qt::RightButton, Qt::NoModifier, PictureOf(1));
    EXPECT_EQ(dblClicks, 0);
    EXPECT_TRUE(launched.isEmpty());
    DoubleClick(PictureOf(1));
    EXPECT_EQ(dblClicks, 1);
    EXPECT_EQ(launched, QStringList{Path(1)});
}

TEST_F(InputTest, CtrlCommandsFollowTheKeysPlaceOnANonLatinLayoutAndSelectAllIsInOrder)
{
    Show(4);
    panel->SetMultiSelect(true);
    panel->SelectIndex(2, Qt::NoModifier, false);
    // Ctrl with the key of "A" on a Cyrillic layout: the key is "Ф", its X key
    // code that of "A".
    QKeyEvent ef(QEvent::KeyPress, 0x0424, Qt::ControlModifier, 38, 0x6c6, 0x4,
                 QString(QChar(0x0444)));
    QCoreApplication::sendEvent(panel.get(), &ef);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 2, 3}));
    // Ctrl with the key of "I" inverts.
    panel->SelectIndex(1, Qt::NoModifier, false);
    QKeyEvent sha(QEvent::KeyPress, 0x0428, Qt::ControlModifier, 31, 0x6fb, 0x4,
                  QString(QChar(0x0448)));
    QCoreApplication::sendEvent(panel.get(), &sha);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2, 3}));
    // A Latin layout's own letter counts, wherever its key is.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, 24, 'a', 0x4, "a");
    panel->SelectIndex(3, Qt::NoModifier, false);
    QCoreApplication::sendEvent(panel.get(), &a);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 2, 3}));
}
