// ResizeBitmap on the thumbnail sizes: reductions of a 720 x 540 capture and of
// a 4000 x 3000 photograph to a 67 x 51 cell picture, and a tenfold enlargement
// of a 70 x 51 picture. The "MP/s" counter is megapixels of source per second.
#include "imgutils/Resize.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

// Smooth gradients with some noise, in the 24-bit format the routine works on.
QImage Photo(int w, int h)
{
    QImage image(w, h, QImage::Format_BGR888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            row[3 * x] = uchar((x * 255 / w + noise) & 0xFF);
            row[3 * x + 1] = uchar((y * 255 / h + noise) & 0xFF);
            row[3 * x + 2] = uchar(((x + y) * 127 / (w + h) + noise) & 0xFF);
        }
    }
    return image;
}

void Resize(benchmark::State &state, int sw, int sh, int dw, int dh)
{
    const QImage source = Photo(sw, sh);
    for (auto _ : state) {
        QImage image = source; // shared; the passes write new pictures
        imgutils::ResizeBitmap(&image, dw, dh);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(double(sw) * sh * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Resize, 720x540_to_67x51, 720, 540, 67, 51)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resize, 4000x3000_to_67x51, 4000, 3000, 67, 51)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resize, 70x51_to_700x510, 70, 51, 700, 510)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
