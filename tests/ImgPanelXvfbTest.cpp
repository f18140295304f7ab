// The panel under a real X server, fed through the window system as a user's
// input is: the selection bar of an unfocused panel, the right button (menu at
// its release, a right drag and its drop menu), the keyboard's menu keys, and
// the preview window brought to the front when it is used again.
#include "PanelTestSupport.h"
#include "ShellUiTestSupport.h"
#include "app/AppForms.h"
#include "app/Capviw.h"
#include "app/FormVantor.h"
#include "platform/shell/ShellLauncher.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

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

    int IndexOf(const QString &name) const
    {
        for (int i = 0; i < panel->Items().Count(); ++i)
            if (panel->Items()[i]->DisplayName() == name)
                return i;
        return -1;
    }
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
    const int a = IndexOf("a.bmp");
    QTest::mousePress(Window(), Qt::RightButton, Qt::NoModifier, InWindow(a));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menus.isEmpty()); // the press only selects and arms a drag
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

namespace
{

class PreviewXvfbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.isValid());
        qputenv("VOSTREL_DRIVE_C", drive.path().toUtf8());
        previousLauncher = platform::TShellLauncher::SetLauncher([](const QUrl &) { return true; });
        writeBmp(drive.filePath("qelm/dvdtmp/111111261215100000.bmp"), 72, 48, Qt::red);
        forms.emplace();
        forms->FormVantor->move(0, 0);
        forms->FormVantor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->FormVantor.get()));
    }
    void TearDown() override
    {
        forms.reset();
        platform::TShellLauncher::SetLauncher(previousLauncher);
        qunsetenv("VOSTREL_DRIVE_C");
    }
    // A double-click on the first capture, through the main window.
    void DoubleClickCapture()
    {
        imgpanel::TImgPanel &panel = *forms->FormVantor->ImgPanel1;
        const QPoint client = panel.Grid().ImageArea(0).center();
        const QPoint at = panel.Client()->mapTo(forms->FormVantor.get(), client);
        QWindow *window = forms->FormVantor->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The preview is the active window and the top one at its centre.
    bool PreviewInFront()
    {
        app::Tcapviw *preview = forms->capviw.get();
        return QTest::qWaitFor(
            [&] {
                const QPoint centre = preview->mapToGlobal(preview->rect().center());
                return preview->isVisible() && QApplication::activeWindow() == preview &&
                       QApplication::topLevelAt(centre) == preview;
            },
            5000);
    }

    QTemporaryDir drive;
    std::optional<app::TAppForms> forms;
    platform::TShellLauncher::TLaunchFn previousLauncher;
};

} // namespace

TEST_F(PreviewXvfbTest, TheReusedPreviewComesToTheFront)
{
    DoubleClickCapture();
    ASSERT_TRUE(PreviewInFront());
    // The main window is clicked and covers the preview.
    app::TFormVantor &form = *forms->FormVantor;
    form.raise();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    DoubleClickCapture();
    EXPECT_TRUE(PreviewInFront());
}
