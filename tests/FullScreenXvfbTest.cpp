// Full screen of the main window's video, on an X server of the test's own:
// under openbox, which has the full-screen state, and with no window manager
// at all. Each check runs the real windows in a child process on that server:
// the full-screen button makes the video cover the whole screen (nothing of
// the menu or the frame left), Escape brings it back to exactly its place.
#include "OwnDisplay.h"
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/MainWindow.h"
#include "platform/media/TVideoWindow.h"
#include "platform/media/TWindowManager.h"
#include "platform/window/WindowGeometry.h"

#include <QMenuBar>
#include <QOpenGLContext>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using app::TAppForms;
using platform::TWindowManager;

namespace
{

bool IsBlack(QRgb pixel)
{
    return qRed(pixel) < 24 && qGreen(pixel) < 24 && qBlue(pixel) < 24;
}

// Whether the screen, its corners and middle included, shows only black (the
// video window without a video).
bool ScreenIsBlack(QScreen &screen)
{
    const QImage shot = screen.grabWindow(0).toImage();
    const int w = shot.width() - 1;
    const int h = shot.height() - 1;
    for (QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h), QPoint(w / 2, h / 2),
                     QPoint(20, 10), QPoint(400, 300)}) {
        if (!IsBlack(shot.pixel(p)))
            return false;
    }
    return true;
}

// Goes full screen with `enter` and back with `leave`, checking both ends.
void RoundTrip(app::MainWindow &form, const std::function<void()> &enter,
               const std::function<void()> &leave)
{
    platform::TVideoWindow &video = *form.VideoWindow;
    QScreen &screen = *form.screen();
    const QRect home = video.geometry();
    const QPoint homeOnScreen = video.mapToGlobal(QPoint(0, 0));
    const QRect formFrame = form.frameGeometry();

    enter();
    const bool covers = QTest::qWaitFor(
        [&] {
            return video.isWindow() && video.isVisible() &&
                   video.frameGeometry() == screen.geometry() &&
                   video.geometry() == screen.geometry();
        },
        10000);
    EXPECT_TRUE(covers) << "video at " << video.frameGeometry().x() << ","
                        << video.frameGeometry().y() << " " << video.frameGeometry().width() << "x"
                        << video.frameGeometry().height();
    EXPECT_TRUE(form.btFullScreen->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenIsBlack(screen); }, 10000));

    leave();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !video.isWindow() && video.parentWidget() == form.ClientArea &&
                   video.geometry() == home && video.mapToGlobal(QPoint(0, 0)) == homeOnScreen;
        },
        10000));
    EXPECT_FALSE(form.btFullScreen->isChecked());
    EXPECT_FALSE(video.FullScreen());
    EXPECT_EQ(form.frameGeometry(), formFrame);
    // The capture button lies over the video again.
    const QPoint button = form.CaptureButton->geometry().center();
    EXPECT_EQ(form.ClientArea->childAt(button), form.CaptureButton);
    // The menu shows again where the video covered it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QPoint menu = form.MainMenu->mapToGlobal(QPoint(2, 2));
            return !IsBlack(screen.grabWindow(0).toImage().pixel(menu));
        },
        10000));
}

void CheckFullScreen()
{
    QTemporaryDir driveC;
    qputenv("VOSTREL_DRIVE_C", driveC.path().toUtf8());
    TAppForms forms;
    app::MainWindow &form = *forms.Main;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The window starts without OpenGL: the video window starts it for the
    // first video (a fresh process: no video was opened before).
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    // Under a window manager the window is framed and sized a moment after it shows.
    if (TWindowManager::HandlesFullScreen()) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !platform::WindowGeometry::FrameExtent(&form).isNull() &&
                       form.frameGeometry().size() == QSize(891, 673);
            },
            10000));
    }
    platform::TVideoWindow &video = *form.VideoWindow;
    // The button, then Escape.
    RoundTrip(
        form, [&] { QTest::mouseClick(form.btFullScreen, Qt::LeftButton); },
        [&] { QTest::keyClick(video.windowHandle(), Qt::Key_Escape); });
    // A second time, by double-clicks on the video.
    RoundTrip(
        form, [&] { QTest::mouseDClick(&video, Qt::LeftButton, {}, QPoint(100, 100)); },
        [&] { QTest::mouseDClick(video.windowHandle(), Qt::LeftButton, {}, QPoint(300, 300)); });
    qunsetenv("VOSTREL_DRIVE_C");
}

} // namespace

// Run in the children only (see below).
TEST(FullScreenXvfbTest, DISABLED_UnderAFullScreenManager)
{
    // The manager names itself a moment after it started.
    ASSERT_TRUE(QTest::qWaitFor([] { return TWindowManager::HandlesFullScreen(); }, 10000));
    CheckFullScreen();
}

TEST(FullScreenXvfbTest, DISABLED_WithoutAManager)
{
    ASSERT_FALSE(TWindowManager::HandlesFullScreen());
    CheckFullScreen();
}

TEST(FullScreenXvfbTest, CoversTheScreenUnderOpenbox)
{
    testsupport::TOwnDisplay display;
    ASSERT_FALSE(display.display().isEmpty());
    ASSERT_TRUE(display.startWindowManager("openbox", {"--sm-disable"}))
        << "openbox is not installed";
    bool passed = false;
    const QString output =
        display.runChild("FullScreenXvfbTest.DISABLED_UnderAFullScreenManager", passed);
    EXPECT_TRUE(passed) << qPrintable(output);
}

TEST(FullScreenXvfbTest, CoversTheScreenWithoutAWindowManager)
{
    testsupport::TOwnDisplay display;
    ASSERT_FALSE(display.display().isEmpty());
    bool passed = false;
    const QString output = display.runChild("FullScreenXvfbTest.DISABLED_WithoutAManager", passed);
    EXPECT_TRUE(passed) << qPrintable(output);
}
