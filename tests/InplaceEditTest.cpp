#include "FakePanelHost.h"
#include "TestSupport.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelItems.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace imgshare;
using testsupport::FakePanelHost;

namespace
{

const QString LongName = "a rather long capture name that wraps over lines.bmp";

// A folder of three files shown by a fake panel whose window is a plain widget
// inside an active top-level window, beside another control that can take the
// focus. Every item's caption was "painted" at its caption line.
class InplaceEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        for (const QString &name : {QString("a.bmp"), QString("b.bmp"), LongName})
            testsupport::writeFile(root + "/" + name, "x");
        panel.view.IconSpacing().SetX(4);
        panel.view.IconSpacing().SetY(4);
        panel.columns = 3;
        panel.clientHeight = 240;
        panel.Show(root);
        items.FillFromFolder();
        items.SortItems();
        panel.items = &items;
        for (int i = 0; i < items.Count(); ++i)
            items[i]->SetCaptionRect(items[i]->ItemRect(TPanelItem::irCaption));

        window.resize(400, 300);
        panelWindow = new QWidget(&window);
        panelWindow->setGeometry(0, 0, 340, panel.clientHeight);
        panelWindow->setFocusPolicy(Qt::StrongFocus);
        other = new QLineEdit(&window);
        other->setGeometry(0, 260, 100, 20);
        editor = new TImgInplaceEdit(panel, panelWindow);
        editor->OnDone = [this](platform::TObject *sender) { done.push_back(sender); };
        panel.editor = editor;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        panelWindow->setFocus();
    }

    // The item of a file name, and its index.
    int IndexOf(const QString &name)
    {
        for (int i = 0; i < items.Count(); ++i)
            if (items[i]->DisplayName() == name)
                return i;
        ADD_FAILURE() << "no item " << name.toStdString();
        return 0;
    }
    TPanelItem &Item(const QString &name) { return *items[IndexOf(name)]; }
    // Where the editor's left edge belongs when it is centred under the caption line.
    int CentredLeft(const QString &name)
    {
        const QRect line = Item(name).ItemRect(TPanelItem::irCaption);
        return line.left() + line.width() / 2 - editor->width() / 2;
    }
    // A shortcut of the top-level window that counts its firings; checked to
    // fire for a key pressed on the panel.
    void AddWindowShortcut(Qt::Key key, int &fired)
    {
        auto *action = new QAction(&window);
        action->setShortcut(key);
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
        window.addAction(action);
        QTest::keyClick(panelWindow, key);
        ASSERT_EQ(fired, 1) << "the shortcut works outside the editor";
        fired = 0;
    }
    // Editing ended with one OnDone from the editor, hidden, keeping the typed text.
    void ExpectEndedOnceWith(const QString &text)
    {
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0], static_cast<platform::TObject *>(editor));
        EXPECT_EQ(editor->Text(), text);
        EXPECT_TRUE(editor->Modified());
        EXPECT_TRUE(editor->isHidden());
    }
    QSize Measured(const QString &text)
    {
        return TImgInplaceEdit::MeasureText(text, panel.font, panel.viewImage.CellWidth() - 4);
    }

    QTemporaryDir dir;
    QString root;
    FakePanelHost panel;
    TPanelItems items{panel};
    std::vector<platform::TObject *> done; // Senders of OnDone
    QWidget window; // owns the panel's window, the editor and the other control
    QWidget *panelWindow = nullptr;
    QLineEdit *other = nullptr;
    TImgInplaceEdit *editor = nullptr;
};

} // namespace

TEST_F(InplaceEditTest, BeginEditRefusesWithoutTouchingSelectionOrEditor)
{
    const struct {
        const char *why;
        std::function<void()> arrange;
        bool asksOnEditing;
    } cases[] = {
        {"read-only panel", [this] { panel.readOnly = true; }, false},
        {"captions hidden", [this] { panel.view.SetShowCaptions(false); }, false},
        // The shell reports nothing for a file that is gone, so it cannot rename it.
        {"item the shell cannot rename", [this] { ASSERT_TRUE(QFile::remove(root + "/a.bmp")); },
         false},
        {"OnEditing refuses", [this] { panel.allowEdit = false; }, true},
        {"panel without editor", [this] { panel.editor = nullptr; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        done.clear();
        panel.selectedOnly.clear();
        panel.editingAsked.clear();
        panel.readOnly = false;
        panel.allowEdit = true;
        panel.view.SetShowCaptions(true);
        panel.editor = editor;
        testsupport::writeFile(root + "/a.bmp", "x");
        c.arrange();
        EXPECT_FALSE(Item("a.bmp").BeginEdit());
        EXPECT_TRUE(editor->isHidden());
        EXPECT_TRUE(panel.selectedOnly.empty());
        EXPECT_EQ(panel.editingAsked,
                  c.asksOnEditing ? std::vector<int>{IndexOf("a.bmp")} : std::vector<int>{});
    }
}

TEST_F(InplaceEditTest, BeginEditOpensOverTheCaptionWithTheNameSelected)
{
    // A caption painted at the left of its line, exactly as wide as the fitted
    // text needs: the editor keeps the caption's place grown by 2 on each side.
    const QSize text = Measured("b.bmp");
    const QRect line = Item("b.bmp").ItemRect(TPanelItem::irCaption);
    const QRect caption(line.left() + 1, line.top(), text.width() + 4, text.height());
    Item("b.bmp").SetCaptionRect(caption);
    editor->SetText("left over");
    editor->SetModified(true);

    ASSERT_TRUE(Item("b.bmp").BeginEdit());
    const int index = IndexOf("b.bmp");
    EXPECT_EQ(panel.editingAsked, std::vector<int>{index});
    EXPECT_EQ(panel.selectedOnly, std::vector<int>{index});
    EXPECT_EQ(editor->ItemIndex(), index);
    EXPECT_FALSE(editor->Finished());
    EXPECT_EQ(editor->geometry(), caption.adjusted(-2, -2, 2, 2));
    EXPECT_EQ(editor->Text(), "b.bmp");
    EXPECT_EQ(editor->textCursor().selectedText(), "b.bmp");
    EXPECT_FALSE(editor->Modified());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(done.empty());

    // A caption of another width: the fitted box is centred under the caption line.
    editor->Cancel();
    Item("a.bmp").SetCaptionRect(Item("a.bmp").ItemRect(TPanelItem::irCaption));
    ASSERT_TRUE(Item("a.bmp").BeginEdit());
    EXPECT_EQ(editor->width(), Measured("a.bmp").width() + 8);
    EXPECT_EQ(editor->x(), CentredLeft("a.bmp"));
    EXPECT_EQ(editor->y(), Item("a.bmp").CaptionRect().top() - 2);
}

TEST_F(InplaceEditTest, EscapeAfterTypingCancelsWithoutOnDone)
{
    // A window shortcut on Escape must not take the key from the editor.
    int shortcutFired = 0;
    AddWindowShortcut(Qt::Key_Escape, shortcutFired);
    TPanelItem &item = Item("a.bmp");
    ASSERT_TRUE(item.BeginEdit());
    QTest::keyClicks(editor, "zz");
    EXPECT_EQ(editor->Text(), "zz");
    EXPECT_TRUE(editor->Modified());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_TRUE(editor->Finished());
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(panelWindow->hasFocus());
    EXPECT_EQ(item.DisplayName(), "a.bmp");
    EXPECT_EQ(item.FullPath(), root + "/a.bmp");
    EXPECT_TRUE(QFile::exists(root + "/a.bmp"));
    EXPECT_EQ(shortcutFired, 0);
    // Focus changes after the cancel report nothing either.
    other->setFocus();
    EXPECT_TRUE(done.empty());
}

TEST_F(InplaceEditTest, EnterAcceptsOnceAndKeepsItFromTheForm)
{
    // A window shortcut on Enter must not take the key from the editor.
    int shortcutFired = 0;
    AddWindowShortcut(Qt::Key_Return, shortcutFired);

    ASSERT_TRUE(Item("a.bmp").BeginEdit());
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Return);
    ExpectEndedOnceWith("a.bmpx");
    EXPECT_TRUE(panelWindow->hasFocus());
    EXPECT_EQ(shortcutFired, 0);
    other->setFocus();
    panelWindow->setFocus();
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(InplaceEditTest, FocusLossEndsEditingOnceAndKeepsTheText)
{
    ASSERT_TRUE(Item(LongName).BeginEdit());
    QTest::keyClicks(editor, "new");
    other->setFocus();
    ExpectEndedOnceWith("new");
    EXPECT_FALSE(editor->Finished());
    EXPECT_TRUE(other->hasFocus());
    panelWindow->setFocus();
    other->setFocus();
    EXPECT_EQ(done.size(), 1u);
    // Closing it then, as the panel does on turning read-only, does nothing.
    editor->Cancel();
    editor->Accept();
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(InplaceEditTest, TabNeitherInsertsNorMovesTheFocus)
{
    ASSERT_TRUE(Item("a.bmp").BeginEdit());
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(editor, key);
        EXPECT_EQ(editor->Text(), "a.bmp");
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_TRUE(editor->isVisible());
    }
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_FALSE(editor->Text().contains('\t'));
    EXPECT_TRUE(done.empty());
}

TEST_F(InplaceEditTest, ALongNameWrapsDownwardsButStaysInsideThePanel)
{
    const int lineHeight = Measured("x").height();
    ASSERT_TRUE(Item(LongName).BeginEdit());
    const QSize text = Measured(LongName);
    ASSERT_GT(text.height(), 2 * lineHeight) << "the name should need three lines or more";
    EXPECT_EQ(editor->y(), Item(LongName).CaptionRect().top() - 2);
    EXPECT_EQ(editor->height(), text.height() + 4);
    EXPECT_EQ(editor->width(), text.width() + 8);
    EXPECT_LE(editor->width(), panel.viewImage.CellWidth() + 4);
    EXPECT_EQ(editor->x(), CentredLeft(LongName));
    editor->Cancel();

    // A panel whose client area ends two lines below the caption: the box stops there.
    panel.clientHeight = Item(LongName).CaptionRect().top() - 2 + 2 * lineHeight;
    ASSERT_TRUE(Item(LongName).BeginEdit());
    EXPECT_EQ(editor->y() + editor->height(), panel.clientHeight);
    // Typing on keeps the bottom there.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, " and longer still");
    EXPECT_EQ(editor->y() + editor->height(), panel.clientHeight);
}

TEST_F(InplaceEditTest, TypingRefitsAndRecentresTheBox)
{
    ASSERT_TRUE(Item("a.bmp").BeginEdit());
    const int start = editor->width();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "www");
    EXPECT_GT(editor->width(), start);
    EXPECT_EQ(editor->width(), Measured("a.bmpwww").width() + 8);
    EXPECT_EQ(editor->x(), CentredLeft("a.bmp"));
    // Growing by a line: the top stays, the box grows downwards.
    const int top = editor->y(), height = editor->height();
    QTest::keyClicks(editor, " wrapping onto the next line");
    EXPECT_EQ(editor->y(), top);
    EXPECT_GT(editor->height(), height);

    // Delete measures the text before it deletes: the box keeps its size until
    // the next key.
    const QSize before = editor->size();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Text(), "");
    EXPECT_EQ(editor->size(), before);
    QTest::keyClicks(editor, "i");
    EXPECT_EQ(editor->width(), Measured("i").width() + 8);
    EXPECT_EQ(editor->x(), CentredLeft("a.bmp"));
    // Each line is centred in the box.
    editor->resize(120, editor->height());
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::Start);
    EXPECT_GT(editor->cursorRect(cursor).left(), 40);
}
