// The panel under a real X server, fed through the window system as a user's
// input is: the selection bar of an unfocused panel, the right button (menu at
// its release, a right drag and its drop menu), the keyboard's menu keys, and
// the preview window brought to the front when it is used again.
#include "PanelTestSupport.h"
#include "ShellUiTestSupport.h"
#include "app/CapturePreviewWindow.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;
using imgpanel::TImgPanel;
using imgshare::TPanelItem;

namespace
{

class PanelXvfbTest : public TShellUiTest
{
protected:
    void SetUp() override
    {
        TShellUiTest::SetUp();
        folder = root + "/shown";
        ASSERT_TRUE(QDir(root).mkpath("shown/sub"));
        for (const char *name : {"a.bmp", "b.bmp"})
            writeBmp(folder + "/" + name, 20, 10, Qt::blue);
        panel = std::make_unique<TImgPanel>();
        applyCaptureSettings(*panel);
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
        panel->OnContextPopup = [this](platform::TObject *, const QPoint &at, bool &handled) {
            menus.append(at);
            rightHeld.append(QGuiApplication::mouseButtons().testFlag(Qt::RightButton));
            handled = true;
        };
        panel->SetFolder(folder);
        panel->move(0, 0);
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        panel->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, 5000));
    }
    void TearDown() override { panel.reset(); }

    int IndexOf(const QString &name) const { return indexOfName(*panel, name); }
    // A point in the picture of item `index`, in the panel window's coordinates.
    QPoint InWindow(int index) const
    {
        const QPoint client = panel->Grid().ImageArea(panel->Grid().VisibleSlot(index)).center();
        return panel->Client()->mapTo(panel.get(), client);
    }
    QWindow *Window() const { return panel->windowHandle(); }

    QString folder;
    std::unique_ptr<TImgPanel> panel;
    QList<QPoint> menus;
    QList<bool> rightHeld;
};

// The caption's pixels: the bar's colour (the most common one) and the largest
// lightness difference of any other pixel from it, in 0..255.
int CaptionContrast(const QImage &picture, const QRect &caption)
{
    QHash<QRgb, int> counts;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb bar = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(bar))
            bar = it.key();
    int contrast = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        contrast =
            std::max(contrast, std::abs(QColor(it.key()).lightness() - QColor(bar).lightness()));
    return contrast;
}

} // namespace

TEST_F(PanelXvfbTest, TheSelectedCaptionStaysReadableWhenAnotherWindowIsActive)
{
    panel->SetHideSelection(false);
    const int a = IndexOf("a.bmp");
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, InWindow(a));
    ASSERT_TRUE(panel->Items()[a]->Selected());
    const QRect caption = panel->Items()[a]->CaptionRect();
    ASSERT_GT(CaptionContrast(panel->OffscreenBitmap(), caption), 100); // focused: white on blue

    QWidget other;
    other.setGeometry(600, 600, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->hasFocus(); }, 5000));
    QCoreApplication::processEvents();
    // The inactive bar is drawn, and its text can be read on it.
    const QImage picture = panel->OffscreenBitmap();
    EXPECT_NE(picture.pixel(caption.topLeft()), platform::ToQColor(platform::clWhite).rgb());
    EXPECT_GT(CaptionContrast(picture, caption), 100);
}

TEST_F(PanelXvfbTest, TheRightButtonAsksForTheMenuAtItsRelease)
{
    // Counts the platform's own menu requests that reach the cells.
    struct TRequests : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::ContextMenu;
            return false;
        }
    } requests;
    panel->Client()->installEventFilter(&requests);
    const int a = IndexOf("a.bmp");
    QTest::mousePress(Window(), Qt::RightButton, Qt::NoModifier, InWindow(a));
    QCoreApplication::processEvents();
    // X11 asks for the menu at the press; the press only selects and arms a drag.
    EXPECT_EQ(requests.count, 1);
    EXPECT_TRUE(menus.isEmpty());
    EXPECT_TRUE(panel->Items()[a]->Selected());
    QTest::mouseRelease(Window(), Qt::RightButton, Qt::NoModifier, InWindow(a));
    QCoreApplication::processEvents();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(panel->Client()->mapTo(panel.get(), menus.front()), InWindow(a));
}

TEST_F(PanelXvfbTest, TheMenuKeyAndShiftF10OpenTheMenuAtTheFocusedCell)
{
    const int b = IndexOf("b.bmp");
    panel->SelectIndex(b, Qt::NoModifier, false);
    QTest::keyClick(Window(), Qt::Key_Menu);
    QTest::keyClick(Window(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(Window(), Qt::Key_F10); // F10 alone is no menu key
    QCoreApplication::processEvents();
    ASSERT_EQ(menus.size(), 2);
    for (const QPoint &at : menus)
        EXPECT_EQ(panel->HitTest(at.x(), at.y()), panel->Items()[b]);
}

TEST_F(PanelXvfbTest, ARightDragOfTheSelectionOffersTheDropMenu)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const int a = IndexOf("a.bmp"), sub = IndexOf("sub");
    panel->SelectIndex(a, Qt::NoModifier, false);
    prompts.dropAnswer = Qt::CopyAction;
    const QPoint from = panel->mapToGlobal(InWindow(a));
    const QPoint to = panel->mapToGlobal(InWindow(sub));
    // The X server's own pointer: a drag runs on the server's events.
    QProcess xdotool;
    const auto pos = [](const QPoint &p) {
        return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())};
    };
    QStringList args = pos(from) + QStringList{"mousedown", "3"} + pos(from + QPoint(6, 6)) +
                       QStringList{"sleep", "0.3"} + pos(to) + QStringList{"sleep", "0.3"} +
                       pos(to + QPoint(1, 1)) + QStringList{"sleep", "0.3", "mouseup", "3"};
    xdotool.start("xdotool", args);
    ASSERT_TRUE(xdotool.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + "/sub/a.bmp"); }, 15000));
    xdotool.waitForFinished();
    ASSERT_EQ(prompts.dropAsked.size(), 1);
    EXPECT_EQ(prompts.dropAsked.front().second, Qt::MoveAction);
    EXPECT_TRUE(menus.isEmpty()); // a right drag opens no context menu
    EXPECT_TRUE(QFile::exists(folder + "/a.bmp"));
}

// The preview window reused after another window covered it: the preview's
// routine that both of its uses (a capture, the sheet) call brings it back.
TEST(PreviewXvfbTest, TheReusedPreviewComesToTheFront)
{
    QWidget main;
    main.setGeometry(0, 0, 900, 800);
    app::CapturePreviewWindow preview;
    preview.move(app::CapturePreviewWindow::kPosition);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const auto inFront = [&] {
        return QTest::qWaitFor(
            [&] {
                const QPoint centre = preview.mapToGlobal(preview.rect().center());
                return preview.isVisible() && QApplication::activeWindow() == &preview &&
                       QApplication::topLevelAt(centre) == &preview;
            },
            5000);
    };
    preview.ShowInFront();
    ASSERT_TRUE(inFront());
    // The main window is clicked and covers the preview.
    main.raise();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_EQ(QApplication::topLevelAt(preview.mapToGlobal(preview.rect().center())), &main);
    preview.ShowInFront();
    EXPECT_TRUE(inFront());
}
