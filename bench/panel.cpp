// The image panel under load (Release build):
//
//   bench_panel make DIR     write 1000 720 x 480 BMP captures to DIR/captures
//   bench_panel run DIR      the three measurements below
//
// 1. first-screen: a panel with the capture settings (image 70 x 51, spacing 2
//    and 2, captions) with a 557 x 215 client opens DIR/captures; the time
//    from SetFolder until every visible cell holds its thumbnail (target
//    100 ms).
// 2. ui-stall: the same panel with look-ahead shows DIR/jpeg (200 4000 x 3000
//    JPEG photos, made by `bench_thumbnails make DIR 200`); a 1 ms timer
//    measures the longest gap of the user-interface event loop until the pool
//    has rendered them all (target 20 ms).
// 3. scroll: a 1600 x 1000 panel at its defaults on DIR/captures; the median
//    time of ScrollRowDown plus the repaint of the client (target 8 ms).
//
// Runs on whatever platform Qt picks; QT_QPA_PLATFORM=offscreen works headless.
#include "PanelWait.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/SmallIcon.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

using imgpanel::TImgPanel;
using panelbench::RunUntil;
using panelbench::VisibleDone;

constexpr int CaptureCount = 1000;

int Make(const QString &dir)
{
    const QString captures = dir + QStringLiteral("/captures");
    QDir().mkpath(captures);
    QImage picture(720, 480, QImage::Format_RGB888);
    for (int i = 0; i < CaptureCount; ++i) {
        picture.fill(QColor::fromHsv(i * 7 % 360, 180, 200));
        const QString name =
            QStringLiteral("%1/111111%2.bmp").arg(captures).arg(i, 12, 10, QChar('0'));
        if (!picture.save(name, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    std::printf("wrote %d captures to %s\n", CaptureCount, qPrintable(captures));
    return 0;
}

void CaptureSettings(TImgPanel &panel)
{
    panel.ViewImage().SetImageWidth(70);
    panel.ViewImage().SetImageHeight(51);
    panel.ViewImage().SmallIcon().SetIconPos(imgshare::iipNone);
    panel.View().IconSpacing().SetX(2);
    panel.View().IconSpacing().SetY(2);
    panel.ShellChangeNotification().SetNotifyTypes(0);
}

void SetClientSize(TImgPanel &panel, int w, int h)
{
    const QSize extra = panel.size() - panel.Client()->size();
    panel.resize(w + extra.width(), h + extra.height());
}

void Show(TImgPanel &panel)
{
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        std::fprintf(stderr, "the panel's window was not exposed\n");
}

void FirstScreen(const QString &dir)
{
    TImgPanel panel;
    CaptureSettings(panel);
    SetClientSize(panel, 557, 215);
    Show(panel);
    QElapsedTimer timer;
    timer.start();
    panel.SetFolder(dir + QStringLiteral("/captures"));
    const bool done = RunUntil([&] { return VisibleDone(panel); }, 60000);
    std::printf("first-screen items=%d visible=%d ms=%.1f%s (target 100)\n", panel.Items().Count(),
                panel.VisibleCount(), timer.nsecsElapsed() / 1e6, done ? "" : " TIMED-OUT");
}

void UiStall(const QString &dir)
{
    TImgPanel panel;
    CaptureSettings(panel);
    panel.ViewImage().SetLookAhead(true);
    SetClientSize(panel, 557, 215);
    Show(panel);
    qint64 longest = 0, last = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    last = clock.nsecsElapsed();
    panel.SetFolder(dir + QStringLiteral("/jpeg"));
    int rendered = 0;
    panel.OnImageLoaded = [&](platform::TObject *, imgshare::TPanelItem *) { ++rendered; };
    const bool done = RunUntil([&] { return !panel.ThumbnailWorkers().Busy(); }, 600000);
    tick.stop();
    std::printf("ui-stall files=%d rendered=%d seconds=%.1f longest_gap_ms=%.1f%s (target 20)\n",
                panel.Items().Count(), rendered, clock.nsecsElapsed() / 1e9, longest / 1e6,
                done ? "" : " TIMED-OUT");
}

void Scroll(const QString &dir)
{
    TImgPanel panel;
    panel.ShellChangeNotification().SetNotifyTypes(0);
    SetClientSize(panel, 1600, 1000);
    Show(panel);
    panel.SetFolder(dir + QStringLiteral("/captures"));
    if (!RunUntil([&] { return VisibleDone(panel); }, 60000))
        std::fprintf(stderr, "the first screen did not fill\n");
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 60; ++i) {
        timer.start();
        if (!panel.ScrollRowDown())
            break;
        panel.Client()->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    std::printf("scroll grid=%dx%d scrolls=%zu median_ms=%.2f max_ms=%.2f (target 8)\n",
                panel.Columns(), panel.Rows(), times.size(), median,
                times.empty() ? 0 : times.back());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_panel make|run DIR\n");
        return 2;
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (command == QLatin1String("make"))
        return Make(dir);
    FirstScreen(dir);
    if (QDir(dir + QStringLiteral("/jpeg")).exists())
        UiStall(dir);
    else
        std::printf("ui-stall skipped: no %s/jpeg (bench_thumbnails make %s 200)\n",
                    qPrintable(dir), qPrintable(dir));
    Scroll(dir);
    return 0;
}
