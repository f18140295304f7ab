// The resident memory of vostrel-panel's window over a large folder (Release
// build):
//
//   bench_panel_memory make DIR N   N small BMP captures (120 x 80, the aspect
//                                   of 720 x 480, so their cells get the same
//                                   thumbnails) in DIR
//   bench_panel_memory run DIR [K]  the measurement below
//
// run: the window of vostrel-panel as it starts (800 x 600, one worker per
// core, the desktop's shared thumbnail cache read and written) shows DIR and
// is scrolled from the top to the bottom one screen at a time (K screens at a
// time, default 1, to cross a huge folder sooner), each screen waited for until
// all its cells hold their thumbnails, then back to the top the same way. Printed: VmRSS after the
// first screen, at the bottom and back at the top, VmHWM (the peak) at the end, and the slowest
// screen on the way back. Targets: 10 000 files <= 120 MB, 100 000 <= 200 MB resident.
//
// The shared cache is the one of XDG_CACHE_HOME: give the run a private one
// (bench/thumbnails_vs_peer.sh does), or it fills the user's cache.
// Runs on whatever platform Qt picks; QT_QPA_PLATFORM=offscreen works headless.
#include "PanelWait.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/IconProviderScope.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/SharedThumbCache.h"
#include "viewer/PanelWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

using panelbench::RunUntil;
using panelbench::VisibleDone;

int Make(const QString &dir, int count)
{
    QDir().mkpath(dir);
    QImage picture(120, 80, QImage::Format_RGB888);
    for (int i = 0; i < count; ++i) {
        picture.fill(QColor::fromHsv(i * 7 % 360, 180, 200));
        const QString name = QStringLiteral("%1/cap%2.bmp").arg(dir).arg(i, 7, 10, QChar('0'));
        if (!picture.save(name, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    std::printf("wrote %d captures to %s\n", count, qPrintable(dir));
    return 0;
}

// A "Vm...:" line of /proc/self/status, in MB.
double StatusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Scrolls `step` screens at a time (down when positive) until the end; the
// slowest screen's wait in ms, or -1 when a screen did not fill.
double ScrollThrough(imgpanel::TImgPanel &panel, int step, int &screens)
{
    double slowest = 0;
    QElapsedTimer timer;
    for (;;) {
        const int top = panel.TopIndex();
        const int target = std::clamp(top + step * std::max(panel.VisibleCount(), 1), 0,
                                      std::max(panel.Items().Count() - 1, 0));
        timer.start();
        panel.ScrollToRowOf(target);
        if (panel.TopIndex() == top)
            return slowest;
        if (!RunUntil([&] { return VisibleDone(panel); }, 60000))
            return -1;
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
        ++screens;
    }
}

int Run(const QString &dir, int stride)
{
    const imgshare::TIconProviderScope icons;
    viewer::TPanelWindow window;
    imgpanel::TImgPanel &panel = window.Panel();
    panel.ThumbnailWorkers().SetWorkers(std::max(QThread::idealThreadCount(), 1));
    panel.ViewImage().ImgUtil().SetSharedCache(
        std::make_shared<imgutils::TSharedThumbCache>(imgutils::TSharedThumbCache::ForDesktop()));
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    const double before = StatusMb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    window.ShowFolder(dir);
    if (!RunUntil([&] { return VisibleDone(panel); }, 120000)) {
        std::fprintf(stderr, "the first screen did not fill\n");
        return 1;
    }
    const double first = StatusMb("VmRSS:");
    int down = 0, up = 0;
    const double downSlowest = ScrollThrough(panel, stride, down);
    const double bottom = StatusMb("VmRSS:");
    const double upSlowest = ScrollThrough(panel, -stride, up);
    const double top = StatusMb("VmRSS:");
    std::printf("memory files=%d stride=%d screens=%d+%d seconds=%.1f rss_before_mb=%.1f "
                "rss_first_screen_mb=%.1f rss_bottom_mb=%.1f rss_top_again_mb=%.1f "
                "hwm_mb=%.1f slowest_screen_down_ms=%.1f slowest_screen_up_ms=%.1f\n",
                panel.Items().Count(), stride, down, up, clock.nsecsElapsed() / 1e9, before, first,
                bottom, top, StatusMb("VmHWM:"), downSlowest, upSlowest);
    return downSlowest < 0 || upSlowest < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vostrel-panel"));
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("make") && argc == 4)
        return Make(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(), std::atoi(argv[3]));
    if (command == QLatin1String("run") && (argc == 3 || argc == 4))
        return Run(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(),
                   argc == 4 ? std::max(std::atoi(argv[3]), 1) : 1);
    std::fprintf(stderr, "usage: bench_panel_memory make DIR N | run DIR [K]\n");
    return 2;
}
