// The folder listing of the image panel on a folder of 10 000 files, half of
// them BMP: listing every child, listing with the "*.bmp" filter (one path per
// child), and sorting the 10 000 items by name as the panel does. Prints the
// median of each step over the repetitions (Google Benchmark's "_median" lines).
// Target: the three medians together under 50 ms.
#include "../tests/support/FakePanelHost.h"
#include "imgshare/PanelItems.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int FileCount = 10000;

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Empty files: the listing reads names and kinds, never contents.
bool MakeFiles()
{
    for (int i = 0; i < FileCount; ++i) {
        const QString name =
            i % 2 ? QStringLiteral("frame%1.bmp").arg(i) : QStringLiteral("note %1.TXT").arg(i);
        const int fd = ::open(QFile::encodeName(Folder().path() + '/' + name).constData(),
                              O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

void Fill(benchmark::State &state, const QString &ext)
{
    testsupport::FakePanelHost panel;
    panel.Show(Folder().path());
    panel.view.DispTypes().SetExt(ext);
    for (auto _ : state) {
        imgshare::TPanelItems items(panel);
        items.FillFromFolder();
        benchmark::DoNotOptimize(items.Count());
        state.PauseTiming(); // freeing the items is not part of the listing
        items.Clear();
        state.ResumeTiming();
    }
}

void BM_List(benchmark::State &state)
{
    Fill(state, QStringLiteral("*.*"));
}

void BM_FilterBmp(benchmark::State &state)
{
    Fill(state, QStringLiteral("*.bmp"));
}

void BM_SortByName(benchmark::State &state)
{
    testsupport::FakePanelHost panel;
    panel.Show(Folder().path());
    imgshare::TPanelItems items(panel);
    items.FillFromFolder();
    for (auto _ : state) {
        state.PauseTiming();
        panel.descend = !panel.descend; // each round starts from the other order
        state.ResumeTiming();
        items.SortItems();
    }
    state.counters["items"] = items.Count();
}

BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterBmp)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_SortByName)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool ready = Folder().isValid() && MakeFiles();
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    else
        std::fprintf(stderr, "cannot make the test folder\n");
    benchmark::Shutdown();
    return ready ? 0 : 1;
}
