// The panel with the shared thumbnail cache, several workers and cancelled
// renders (Release build):
//
//   bench_thumbnails make DIR 200   200 JPEG photos of 4000 x 3000 in DIR/jpeg
//   bench_panel make DIR            1 000 BMP captures of 720 x 480 in DIR/captures
//   bench_shared_cache big DIR      one 8000 x 6000 BMP in DIR/big
//   bench_shared_cache run DIR      the measurements below
//
// 1. first-screen: an 800 x 600 panel at its defaults (as vostrel-panel shows
//    it) opens DIR/jpeg and DIR/captures; the time from SetFolder until every
//    visible cell holds its thumbnail, with one worker and an empty cache
//    (the old way), then with one worker per core: cold (empty cache, which
//    the run fills) and warm (a second visit, from the cache). The cache is a
//    fresh folder of this run, never the user's.
// 2. stop: the panel renders DIR/big; 20 ms into the render StopWork is
//    called; the time it takes to return (target 50 ms).
//
// Runs on whatever platform Qt picks; QT_QPA_PLATFORM=offscreen works headless.
#include "PanelWait.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/SharedThumbCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

using imgpanel::TImgPanel;
using panelbench::RunUntil;
using panelbench::VisibleDone;

void Prepare(TImgPanel &panel, int workers, const QString &cacheRoot)
{
    panel.ShellChangeNotification().SetNotifyTypes(0);
    panel.ThumbnailWorkers().SetWorkers(workers);
    if (!cacheRoot.isEmpty())
        panel.ViewImage().ImgUtil().SetSharedCache(std::make_shared<imgutils::TSharedThumbCache>(
            cacheRoot, QStringLiteral("vostrel"), QStringLiteral("bench"), QStringList()));
    const QSize extra = panel.size() - panel.Client()->size();
    panel.resize(800 + extra.width(), 600 + extra.height());
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        std::fprintf(stderr, "the panel's window was not exposed\n");
}

double FirstScreen(const QString &folder, int workers, const QString &cacheRoot)
{
    TImgPanel panel;
    Prepare(panel, workers, cacheRoot);
    QElapsedTimer timer;
    timer.start();
    panel.SetFolder(folder);
    const bool done = RunUntil([&] { return VisibleDone(panel); }, 120000);
    const double ms = timer.nsecsElapsed() / 1e6;
    // The rest of the visible work ends before the next measurement starts.
    RunUntil([&] { return !panel.ThumbnailWorkers().Busy(); }, 120000);
    return done ? ms : -1;
}

void FirstScreens(const QString &folder)
{
    if (!QDir(folder).exists()) {
        std::printf("first-screen %s skipped: no such folder\n", qPrintable(folder));
        return;
    }
    const int cores = std::max(QThread::idealThreadCount(), 1);
    QTemporaryDir cache;
    const double old = FirstScreen(folder, 1, QString());
    const double cold = FirstScreen(folder, cores, cache.path());
    const double warm = FirstScreen(folder, cores, cache.path());
    std::printf("first-screen %s one-worker-no-cache_ms=%.1f workers=%d cold_ms=%.1f "
                "warm_ms=%.1f\n",
                qPrintable(QDir(folder).dirName()), old, cores, cold, warm);
}

int MakeBig(const QString &dir)
{
    QDir().mkpath(dir + QStringLiteral("/big"));
    QImage picture(8000, 6000, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    const QString name = dir + QStringLiteral("/big/big.bmp");
    if (!picture.save(name, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(name));
    return 0;
}

void Stop(const QString &dir)
{
    if (!QDir(dir + QStringLiteral("/big")).exists()) {
        std::printf("stop skipped: no %s/big (bench_shared_cache big %s)\n", qPrintable(dir),
                    qPrintable(dir));
        return;
    }
    TImgPanel panel;
    Prepare(panel, 1, QString());
    panel.SetFolder(dir + QStringLiteral("/big"));
    RunUntil([&] { return panel.ThumbnailWorkers().Busy(); }, 10000);
    QThread::msleep(20);
    QElapsedTimer timer;
    timer.start();
    panel.ThumbnailWorkers().StopWork();
    std::printf("stop ms=%.1f (target 50)\n", timer.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_shared_cache big|run DIR\n");
        return 2;
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (command == QLatin1String("big"))
        return MakeBig(dir);
    FirstScreens(dir + QStringLiteral("/jpeg"));
    FirstScreens(dir + QStringLiteral("/captures"));
    Stop(dir);
    return 0;
}
