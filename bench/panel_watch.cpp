// The panel's watcher under a stream of new files (Release build):
//
//   bench_panel_watch [PAUSE_US]
//
// A panel at its defaults (800 x 600, folder watched) shows a temporary
// folder of 8 000 small BMP files and renders its visible thumbnails; then a
// second thread adds 2 000 more BMP files, one every PAUSE_US microseconds
// (default 2000, about as fast as a file manager copies small files; 0 adds
// them at once). Measured from the first new file until the panel lists all
// 10 000 and its worker is idle:
//
// - the CPU time of the panel's process, the adding thread's own CPU time
//   taken off (target: at most 1 s);
// - how often the folder was read again;
// - blank cells: visible cells that had their thumbnail before a re-read and
//   had none right after it, summed over the re-reads (target: 0).
//
// Runs on whatever platform Qt picks; QT_QPA_PLATFORM=offscreen works headless.
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/ThumbnailWorkerPool.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace
{

constexpr int StartCount = 8000;
constexpr int AddedCount = 2000;

double CpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray SmallBmp()
{
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString Name(const QTemporaryDir &dir, int i)
{
    return dir.filePath(QStringLiteral("photo%1.bmp").arg(i, 5, 10, QChar('0')));
}

// Visible cells that had a picture before the re-read and none after it.
struct TBlankCount {
    imgpanel::TImgPanel &panel;
    QSet<QString> pictured;
    int blank = 0;

    void Before()
    {
        pictured.clear();
        const int first = std::max(panel.TopIndex(), 0);
        for (int i = first; i < first + panel.VisibleCount() && i < panel.Items().Count(); ++i)
            if (!panel.Items()[i]->Bitmap().isNull())
                pictured.insert(panel.Items()[i]->FullPath());
    }
    void After()
    {
        const int first = std::max(panel.TopIndex(), 0);
        for (int i = first; i < first + panel.VisibleCount() && i < panel.Items().Count(); ++i)
            if (panel.Items()[i]->Bitmap().isNull() &&
                pictured.contains(panel.Items()[i]->FullPath()))
                ++blank;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int pauseUs = argc > 1 ? std::atoi(argv[1]) : 2000;
    QTemporaryDir dir;
    const QByteArray bmp = SmallBmp();
    for (int i = 0; i < StartCount; ++i)
        if (!Write(Name(dir, i * 2), bmp))
            return 1;

    imgpanel::TImgPanel panel;
    panel.resize(800, 600);
    panel.show();
    panel.SetFolder(dir.path());
    const auto idle = [&panel] {
        return !panel.ThumbnailWorkers().Busy() && panel.ThumbnailWorkers().Queue().empty();
    };
    if (!QTest::qWaitFor(idle, 60000))
        return 1;
    // Every re-read of the folder, with the visible pictures before and after it.
    TBlankCount blanks{panel, {}, 0};
    int rereads = 0;
    const auto watcher = panel.ShellChangeNotification().OnChange;
    panel.ShellChangeNotification().OnChange = [&](platform::TObject *sender) {
        ++rereads;
        blanks.Before();
        watcher(sender);
        blanks.After();
    };

    std::atomic<bool> added = false;
    double adderCpu = 0;
    const double cpuStart = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    // Odd numbers: the new files sort between the old ones, also into view.
    std::thread adder([&] {
        for (int i = 0; i < AddedCount; ++i) {
            Write(Name(dir, i * 2 + 1), bmp);
            if (pauseUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
        }
        adderCpu = CpuSeconds(RUSAGE_THREAD);
        added = true;
    });
    const bool done = QTest::qWaitFor(
        [&] { return added && panel.Items().Count() == StartCount + AddedCount && idle(); },
        120000);
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpuStart - adderCpu;
    adder.join();
    std::printf("added %d files to %d (one every %d us): %s in %.2f s wall\n", AddedCount,
                StartCount, pauseUs, done ? "all listed" : "NOT all listed",
                double(wall.elapsed()) / 1000);
    std::printf("panel CPU time: %.3f s (target <= 1 s)\n", cpu);
    std::printf("re-reads: %d\n", rereads);
    std::printf("blank cells after re-reads: %d (target 0)\n", blanks.blank);
    return done ? 0 : 1;
}
