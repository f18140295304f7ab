// Capture latency: the time from "キャプチャー" (CaptureButtonClick) to the BMP file on
// disk, for a 720 x 480 and a 1920 x 1080 clip paused at a frame. The click
// runs on the user-interface thread, so this is also how long a capture blocks
// it. Prints the median of several captures for each size.
#include "app/AppForms.h"
#include "app/HeadlessStart.h"
#include "app/MainWindow.h"
#include "demo/TDemo.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/player/Player.h"
#include "support/SampleVideo.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{

constexpr int kCaptures = 20;

double MedianCaptureMs(const QString &clip, const QString &captureFolder)
{
    app::TAppForms forms;
    app::MainWindow &form = *forms.Main;
    form.show();
    form.OpenDialog.SetRunner(
        [clip](const platform::TFileDialog &) { return std::optional<QString>(clip); });
    form.OpenMenuClick();
    platform::Player &graph = *form.MediaPlayer;
    if (!demo::TDemo::WaitFor([&] { return graph.Position() > 200; }, 20000))
        return -1;
    graph.Pause();
    demo::TDemo::WaitFor([] { return false; }, 300);

    std::vector<double> times;
    for (int n = 0; n < kCaptures; ++n) {
        const auto start = std::chrono::steady_clock::now();
        form.CaptureButtonClick();
        const auto end = std::chrono::steady_clock::now();
        if (QDir(captureFolder).entryList(QDir::Files).size() != 1)
            return -1; // no capture was written
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        form.DeleteCapturesButtonClick(); // delete-all, outside the timed part
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const auto application = app::HeadlessStart(argc, argv);
    QTemporaryDir root;
    QTemporaryDir work;
    qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());

    const struct {
        int width, height;
        double targetMs;
    } sizes[] = {{720, 480, 100.0}, {1920, 1080, 200.0}};
    int status = 0;
    for (const auto &size : sizes) {
        support::SampleVideoFormat format;
        format.width = size.width;
        format.height = size.height;
        const QString clip =
            work.filePath(QStringLiteral("clip%1x%2.avi").arg(size.width).arg(size.height));
        support::SampleVideo::Write(clip, format);
        const double ms = MedianCaptureMs(clip, root.path() + QStringLiteral("/qelm/dvdtmp"));
        if (ms < 0) {
            std::printf("%dx%d: capture failed\n", size.width, size.height);
            status = 1;
            continue;
        }
        std::printf("%dx%d: median capture latency %.1f ms (target %.0f ms)\n", size.width,
                    size.height, ms, size.targetMs);
    }
    return status;
}
