// Outer window sizes under a window manager that frames its windows. The test
// starts an X server of its own with twm on it (the shared test display has
// no window manager, so no frames) and runs the framed check, a disabled test
// of this program, as a child process on that server.
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/Capviw.h"
#include "app/FormVantor.h"
#include "platform/window/WindowGeometry.h"

#include <QCoreApplication>
#include <QProcess>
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

// Stops a helper process at the end of the test.
struct Stopped {
    QProcess &process;
    ~Stopped()
    {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

// Runs in the child only, on the framed display (see below).
TEST(WindowFrameXvfbTest, DISABLED_OuterSizesInAFramedSession)
{
    QTemporaryDir driveC;
    qputenv("VOSTREL_DRIVE_C", driveC.path().toUtf8());
    TAppForms forms;
    app::TFormVantor &form = *forms.FormVantor;
    form.show();
    ExpectOuterSize(&form, QSize(891, 673));
    // The sheet preview, sized after it was shown.
    form.Image2DblClick();
    ExpectOuterSize(forms.capviw.get(), QSize(628, 640));
    forms.capviw->SetOuterSize(QSize(730, 570));
    ExpectOuterSize(forms.capviw.get(), QSize(730, 570));
}

TEST(WindowFrameXvfbTest, OuterSizesHoldUnderAWindowManager)
{
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    Stopped stopServer{server};
    ASSERT_TRUE(server.waitForStarted(10000)) << "Xvfb is not installed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, 10000));
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();

    QTemporaryDir dir;
    const QString twmrc = dir.filePath("twmrc");
    // Windows are placed where the program puts them, not by the user's mouse;
    // the server's built-in font, as the test server has no other.
    testsupport::writeFile(twmrc, "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                                  "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                  "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n");
    QProcess manager;
    QProcessEnvironment managerEnv = QProcessEnvironment::systemEnvironment();
    managerEnv.insert("LC_ALL", "C"); // one character set, which "fixed" has
    manager.setProcessEnvironment(managerEnv);
    manager.setStandardOutputFile(QProcess::nullDevice());
    manager.setStandardErrorFile(QProcess::nullDevice());
    manager.start("twm", {"-display", display, "-f", twmrc});
    Stopped stopManager{manager};
    ASSERT_TRUE(manager.waitForStarted(10000)) << "twm is not installed";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Frames need no OpenGL; the video window draws in software without it.
    env.insert("QT_XCB_GL_INTEGRATION", "none");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=WindowFrameXvfbTest.DISABLED_OuterSizesInAFramedSession"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << qPrintable(output);
}
