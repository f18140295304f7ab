// Queueing the look-ahead of a folder of 10 000 files on the thumbnail pool,
// as the panel does it: the listing queues every item at the far end, then
// painting the visible cells (40 of them) moves their Ids to the near end.
// The argument is the first visible item: 0 (the top of the folder, whose Ids
// sit near the end the search starts from) or 5000 (scrolled to the middle).
// Nothing is rendered (the pool makes no job), so only the queueing is timed.
// Prints the median over the repetitions (Google Benchmark's "_median" line).
// Target: under 10 ms.
#include "imgshare/ImgThreads.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int FileCount = 10000;
constexpr int VisibleCells = 40;

// A pool whose queue is never taken: the queueing alone.
class TQueueOnly : public imgshare::TImgThreads
{
protected:
    bool CreateNextWorker() override { return false; }
};

void BM_QueueLookAhead(benchmark::State &state)
{
    TQueueOnly pool;
    for (auto _ : state) {
        for (int id = 0; id < FileCount; ++id)
            pool.QueueThumbnail(id, false);
        // The visible cells, painted last to first, each becomes the next job.
        const int first = int(state.range(0));
        for (int id = first + VisibleCells - 1; id >= first; --id)
            pool.RequestThumbnail(id, true);
        benchmark::DoNotOptimize(pool.Queue().size());
        state.PauseTiming();
        pool.ClearQueue();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueLookAhead)
    ->Arg(0)
    ->Arg(FileCount / 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
