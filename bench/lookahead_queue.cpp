// Queueing the look-ahead of a folder of 10 000 files on the thumbnail pool,
// as the panel does it: the listing queues every item at the far end, then
// painting the visible cells (40 of them) moves their Ids to the near end.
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
        for (int id = VisibleCells - 1; id >= 0; --id)
            pool.RequestThumbnail(id, true);
        benchmark::DoNotOptimize(pool.Queue().size());
        state.PauseTiming();
        pool.ClearQueue();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueLookAhead)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

BENCHMARK_MAIN();
