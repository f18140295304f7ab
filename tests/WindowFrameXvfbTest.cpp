// Outer window sizes under a window manager that frames its windows, the
// main window's smallest size among them. The test starts an X server of its
// own with twm on it (the shared test display has no window manager, so no
// frames) and runs the framed check, a disabled test of this program, as a
// child process on that server.
#include "OwnDisplay.h"
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/CapturePreviewWindow.h"
#include "app/MainWindow.h"
#include "platform/window/WindowGeometry.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using app::TAppForms;
using platform::WindowGeometry;

namespace
{

// Waits until `window` has a frame and its outer size is `outer`.
void ExpectOuterSize(QWidget *window, QSize outer)
{
    const bool framed = QTest::qWaitFor(
        [&] {
            return !WindowGeometry::FrameExtent(window).isNull() &&
                   window->frameGeometry().size() == outer;
        },
        10000);
    EXPECT_TRUE(framed) << qPrintable(window->objectName()) << " outer "
                        << window->frameGeometry().width() << "x"
                        << window->frameGeometry().height() << ", inner " << window->width() << "x"
                        << window->height();
}

} // namespace

// Runs in the child only, on the framed display (see below).
TEST(WindowFrameXvfbTest, DISABLED_OuterSizesInAFramedSession)
{
    QTemporaryDir driveC;
    qputenv("VOSTREL_DRIVE_C", driveC.path().toUtf8());
    TAppForms forms;
    app::MainWindow &form = *forms.Main;
    form.show();
    ExpectOuterSize(&form, QSize(891, 673));
    // The sheet preview, sized after it was shown.
    form.SheetPictureDblClick();
    ExpectOuterSize(forms.Preview.get(), QSize(628, 640));
    forms.Preview->SetOuterSize(QSize(730, 570));
    ExpectOuterSize(forms.Preview.get(), QSize(730, 570));
    // The main window's design size is also its smallest, frame included.
    form.resize(300, 200);
    ExpectOuterSize(&form, QSize(891, 673));
}

TEST(WindowFrameXvfbTest, OuterSizesHoldUnderAWindowManager)
{
    testsupport::TOwnDisplay display;
    ASSERT_FALSE(display.display().isEmpty());
    const QString twmrc = display.folder().filePath("twmrc");
    // Windows are placed where the program puts them, not by the user's mouse;
    // the server's built-in font, as the test server has no other.
    testsupport::writeFile(twmrc, "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                                  "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                  "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n");
    ASSERT_TRUE(display.startWindowManager("twm", {"-display", display.display(), "-f", twmrc}))
        << "twm is not installed";
    bool passed = false;
    const QString output =
        display.runChild("WindowFrameXvfbTest.DISABLED_OuterSizesInAFramedSession", passed);
    EXPECT_TRUE(passed) << qPrintable(output);
}
