// ReadEntry in a thumbnail cache file of 10 000 records of about 3 KB each. The
// image looked up is the last record. First lookup: a new cache object, so the
// whole file is scanned (and indexed). Repeated lookup: the same object again,
// so the index seeks straight to the record, with the file reopened for each
// operation (Active off) or held open (Active on).
#include "imgutils/Thumb.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int Records = 10000;
constexpr int DataSize = 3000;

struct Cache {
    QTemporaryDir dir;
    QString target;

    Cache()
    {
        target = dir.filePath(QStringLiteral("target.bmp"));
        QFile image(target);
        if (!image.open(QIODevice::WriteOnly) || image.write(QByteArray(1000, 'b')) != 1000)
            throw std::runtime_error("cannot write the image file");
        image.close();
        imgutils::TThumb writer;
        Configure(writer);
        writer.SetActive(true);
        const QByteArray data(DataSize, 'j');
        for (int i = 0; i + 1 < Records; ++i)
            writer.WriteEntry(
                dir.filePath(QStringLiteral("picture%1.bmp").arg(i, 5, 10, QLatin1Char('0'))),
                data);
        writer.WriteEntry(target, data);
    }

    void Configure(imgutils::TThumb &thumb) const
    {
        thumb.SetPath(dir.path());
        thumb.SetFileName(QStringLiteral("thumbs.dat"));
    }
};

const Cache &TheCache()
{
    static const Cache cache;
    return cache;
}

void FirstLookup(benchmark::State &state)
{
    const Cache &cache = TheCache();
    QByteArray data;
    for (auto _ : state) {
        imgutils::TThumb thumb;
        cache.Configure(thumb);
        if (!thumb.ReadEntry(cache.target, data))
            state.SkipWithError("record not found");
    }
}

void RepeatedLookup(benchmark::State &state)
{
    const Cache &cache = TheCache();
    imgutils::TThumb thumb;
    cache.Configure(thumb);
    thumb.SetActive(state.range(0) != 0);
    QByteArray data;
    thumb.ReadEntry(cache.target, data);
    for (auto _ : state) {
        if (!thumb.ReadEntry(cache.target, data))
            state.SkipWithError("record not found");
    }
}

} // namespace

BENCHMARK(FirstLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedLookup)->ArgName("active")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
