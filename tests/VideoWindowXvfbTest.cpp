// The video window on a real display: OpenGL drawing, the current frame, full
// screen and back, the double-click and the pop-up menu.
#include "MediaClips.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/GraphEvents.h"

#include <QBuffer>
#include <QMenu>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <mpv/render.h>

using namespace platform;
using support::SampleVideo;

namespace
{

// Mesa unloads its driver when the display closes, so the few blocks it never
// frees would be reported without a module name, past the suppression list.
// Keeping the driver loaded lets the list name it.
[[maybe_unused]] void *const kDriverPinned =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

QImage CaptureOf(const TVideoWindow &window)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!window.GetCurrentFrame(buffer))
        return {};
    return QImage::fromData(buffer.data(), "BMP");
}

TEST(VideoWindowXvfbTest, DrawsWithOpenGLAndSurvivesFullScreen)
{
    QWidget form;
    form.resize(800, 600);
    auto *window = new TVideoWindow(&form);
    window->setGeometry(0, 0, 349, 257);
    Player graph;
    graph.SetOption(QStringLiteral("ao"), QStringLiteral("null"));
    window->SetPlayer(&graph);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // No surface before the first video: the window starts without OpenGL.
    EXPECT_FALSE(window->UsesOpenGL());
    EXPECT_TRUE(window->findChildren<QWidget *>().isEmpty());

    graph.SetActive(true);
    EXPECT_TRUE(window->UsesOpenGL());
    graph.RenderFile(mediaclips::Plain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CaptureOf(*window).isNull(); }, 5000));
    EXPECT_EQ(CaptureOf(*window).size(), QSize(720, 480));
    // The frame reaches the screen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return mediaclips::Near(window->grab().toImage().pixelColor(40, 40),
                                    SampleVideo::QuadrantColour(0));
        },
        5000));

    window->SetFullScreen(true);
    EXPECT_TRUE(window->FullScreen());
    EXPECT_TRUE(window->isWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->SetFullScreen(false);
    EXPECT_FALSE(window->FullScreen());
    EXPECT_EQ(window->parentWidget(), &form);
    EXPECT_EQ(window->geometry(), QRect(0, 0, 349, 257));

    // After coming back the video still plays, shows and can be captured.
    mediaclips::EventRecorder events(graph);
    graph.Play();
    ASSERT_TRUE(events.WaitFor(EC_COMPLETE));
    const QImage last = CaptureOf(*window);
    ASSERT_EQ(last.size(), QSize(720, 480));
    EXPECT_TRUE(mediaclips::Near(last.pixelColor(660, 220), Qt::white)); // bar at the right end
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return mediaclips::Near(window->grab().toImage().pixelColor(300, 40),
                                    SampleVideo::QuadrantColour(1));
        },
        5000));
}

// When OpenGL cannot attach to the player (here the player already has a render
// context, and it takes only one), the window draws in software instead of
// staying black.
TEST(VideoWindowXvfbTest, FallsBackToSoftwareWhenOpenGLCannotAttach)
{
    Player graph;
    graph.SetOption(QStringLiteral("ao"), QStringLiteral("null"));
    graph.SetActive(true);
    struct ContextFree {
        void operator()(mpv_render_context *context) const { mpv_render_context_free(context); }
    };
    std::unique_ptr<mpv_render_context, ContextFree> other;
    {
        mpv_render_context *context = nullptr;
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        ASSERT_GE(mpv_render_context_create(&context, graph.Handle(), params), 0);
        other.reset(context);
    }
    TVideoWindow window;
    window.resize(349, 257);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QOpenGLContext probe; // this display has OpenGL: the window tries it first
    ASSERT_TRUE(probe.create());
    window.SetPlayer(&graph);
    EXPECT_FALSE(window.UsesOpenGL());

    // With the player's next handle the software surface draws the video.
    other.reset();
    graph.SetActive(false);
    graph.SetActive(true);
    graph.RenderFile(mediaclips::Plain());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return mediaclips::Near(window.grab().toImage().pixelColor(40, 40),
                                    SampleVideo::QuadrantColour(0));
        },
        5000));
}

TEST(VideoWindowXvfbTest, DoubleClickAndPopupMenu)
{
    TVideoWindow window;
    window.resize(349, 257);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy dblClick(&window, &TVideoWindow::DblClick);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(dblClick.count(), 1);

    EXPECT_EQ(window.PopupMenu(), nullptr);
    QMenu menu;
    menu.addAction(QStringLiteral("&Play"));
    window.SetPopupMenu(&menu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            window.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&window, &event);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
    menu.close();
}

} // namespace
