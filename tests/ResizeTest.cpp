/*
 * Checks ResizeBitmap against reference code kept deliberately slow and simple. Each line of bytes
 * goes through ResampleRef, which copies, enlarges by cubic interpolation or reduces by area
 * average; ResizeRef applies it to the rows and then to the columns. Results must match byte for
 * byte, so the references repeat the fixed-point rounding and not just the ideal mathematics.
 * Hand-worked lines and a floating-point mean check the results without relying on that shared
 * arithmetic.
 */
#include "imgutils/Resize.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using imgutils::CubicWeights;
using imgutils::ResizeBitmap;

namespace
{

using Line = std::vector<int>;

// A 24-bit picture whose byte (x, y, channel) is value(x, y, channel).
QImage Picture(int w, int h, const std::function<int(int, int, int)> &value)
{
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch)
                image.scanLine(y)[3 * x + ch] = uchar(value(x, y, ch));
    return image;
}

QImage RandomPicture(int w, int h, unsigned seed)
{
    // The same seed gives the same picture on every call, which lets a test build a second copy to
    // compare with instead of keeping one.
    std::mt19937 gen(seed);
    return Picture(w, h, [&](int, int, int) { return int(gen() % 256); });
}

// One channel of a picture read along a row (vertical = false) or a column.
Line Samples(const QImage &image, int ch, bool vertical)
{
    // Only the first row or first column is read, so this suits pictures one pixel high or wide.
    Line out;
    const int count = vertical ? image.height() : image.width();
    for (int i = 0; i < count; ++i)
        out.push_back(vertical ? image.constScanLine(i)[ch] : image.constScanLine(0)[3 * i + ch]);
    return out;
}

// ---- plain per-sample reference of the resampling arithmetic ----

int Clamp(std::int64_t i, int n)
{
    return int(std::clamp<std::int64_t>(i, 0, n - 1));
}

Line EnlargeRef(const Line &src, int dst)
{
    const int sw = int(src.size());
    Line out;
    for (int x = 0; x < dst; ++x) {
        // The end samples of source and result coincide, hence the division by dst - 1. The caller
        // enlarges a line of at least one sample, so dst is at least 2.
        const long double t = (long double)((sw - 1) * x) / (long double)(dst - 1);
        const std::int64_t i0 = std::int64_t(t) - 1;
        // The four weights belong to samples i0 to i0 + 3, and the point lies between the middle
        // two, so its position counted from i0 is 1 plus the fraction of t.
        const auto c = CubicWeights(t - std::trunc(t) + 1);
        // Weights are in units of 1 / 2^20; starting from half a unit of the result makes the
        // final shift round to nearest.
        std::int64_t s = 1 << 19;
        for (int j = 0; j < 4; ++j)
            s += std::int64_t(c[std::size_t(j)]) * src[std::size_t(Clamp(i0 + j, sw))];
        // Negative outer weights can carry the sum below 0 or above 255 beside a sharp edge, so it
        // is limited before the shift.
        out.push_back(int(std::clamp<std::int64_t>(s, 0, 255LL << 20) >> 20));
    }
    return out;
}

// Acc is the accumulator type: 32 bits as the arithmetic was first defined,
// 64 bits for reductions by more than 64.
template <typename Acc> Line ReduceRef(const Line &src, int dst)
{
    const int sw = int(src.size());
    const auto bound = [&](int i, std::int64_t &whole, std::uint32_t &part) {
        const long double b = (long double)(std::int64_t(sw) * i) / (long double)dst;
        whole = std::int64_t(b);
        // The fraction is rounded to units of 1 / 2^18, so it can come out as a full 262144; the
        // first sample then has no share left.
        part = std::uint32_t(std::int64_t((b - std::trunc(b)) * 262144 + 0.5L));
    };
    // The reciprocal of the factor in units of 1 / 2^22; with the 18 bits of the sample weights
    // this makes the 40 bits shifted out at the end.
    const auto q = std::uint64_t(std::int64_t(1 / ((long double)sw / dst) * 4194304 + 0.5L));
    Line out;
    for (int x = 0; x < dst; ++x) {
        std::int64_t e, n;
        std::uint32_t f, g;
        bound(x, e, f);
        bound(x + 1, n, g);
        // Half a unit is added to the sum before scaling, not to the average: {255, 0} reduced to
        // 1 gives 255.5 / 2 = 127.75, cut to 127.
        Acc acc = 1 << 17;
        if (f != 262144)
            acc += Acc(src[std::size_t(e)]) * (262144 - f);
        for (std::int64_t j = e + 1; j < n; ++j)
            acc += Acc(src[std::size_t(j)]) * 262144;
        // The right bound of the last column is exactly sw with no fraction, so this test also
        // prevents a read past the end of src.
        if (g != 0)
            acc += Acc(src[std::size_t(n)]) * g;
        out.push_back(int(((std::uint64_t(acc) * q) >> 40) & 0xFF));
    }
    return out;
}

Line ResampleRef(const Line &src, int dst)
{
    if (int(src.size()) == dst)
        return src;
    // A full sample adds at most 255 * 2^18, so 32 bits hold 64 of them but not 65; lines given to
    // this function must not shrink by more than 64.
    return int(src.size()) < dst ? EnlargeRef(src, dst) : ReduceRef<std::uint32_t>(src, dst);
}

// Byte `ch` of sample i on row `line` (vertical = false) or on column `line`.
uchar &Sample(QImage &image, int line, int i, int ch, bool vertical)
{
    return vertical ? image.scanLine(i)[3 * line + ch] : image.scanLine(line)[3 * i + ch];
}

// Every row (vertical = false) or every column of src resampled to `size` samples.
QImage ResampleLines(QImage src, int size, bool vertical)
{
    // src is a copy because Sample needs a picture it may write to; scanLine detaches it, and the
    // caller's pixels stay as they were.
    const int lines = vertical ? src.width() : src.height();
    const int length = vertical ? src.height() : src.width();
    QImage dst(vertical ? src.width() : size, vertical ? size : src.height(),
               QImage::Format_BGR888);
    for (int line = 0; line < lines; ++line)
        for (int ch = 0; ch < 3; ++ch) {
            Line in;
            for (int i = 0; i < length; ++i)
                in.push_back(Sample(src, line, i, ch, vertical));
            const Line out = ResampleRef(in, size);
            for (int i = 0; i < size; ++i)
                Sample(dst, line, i, ch, vertical) = uchar(out[std::size_t(i)]);
        }
    return dst;
}

// Width pass, then height pass.
QImage ResizeRef(const QImage &src, int w, int h)
{
    // Each pass rounds to whole bytes, so the order of the passes can change the result and has to
    // match that of ResizeBitmap.
    return ResampleLines(ResampleLines(src, w, false), h, true);
}

void ExpectSamePixels(const QImage &a, const QImage &b)
{
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.format(), QImage::Format_BGR888);
    // Only the 3 * width pixel bytes are compared, since the padding at the end of a row has no
    // defined content.
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < 3 * a.width(); ++i)
            ASSERT_EQ(a.constScanLine(y)[i], b.constScanLine(y)[i]) << "row " << y << " byte " << i;
}

} // namespace

TEST(ResizeBitmap, CubicWeightsAtKnownPositions)
{
    using W = std::array<std::int32_t, 4>;
    EXPECT_EQ(CubicWeights(1.0L), (W{0, 1 << 20, 0, 0}));
    // The outer weights are -1/16, one unit short of -65536, so these four add up to 2^20 + 2.
    EXPECT_EQ(CubicWeights(1.5L), (W{-65535, 9 << 16, 9 << 16, -65535}));
}

// Each line is resized along the width and, as a column, along the height, in
// all three channels.
TEST(ResizeBitmap, KnownLines)
{
    const struct {
        Line in;
        int size;
        Line out;
    } cases[] = {
        {{77}, 5, {77, 77, 77, 77, 77}}, {{10, 250}, 4, {10, 87, 173, 250}},
        {{0, 255, 0}, 2, {85, 85}},      {{255, 0}, 1, {127}},
        {{10, 20, 30, 40}, 2, {15, 35}},
    };
    for (const auto &c : cases) {
        for (const bool vertical : {false, true}) {
            const int n = int(c.in.size());
            // One of x and y is always 0 here, so x + y is the index along the line in both
            // directions.
            QImage image = Picture(vertical ? 1 : n, vertical ? n : 1,
                                   [&](int x, int y, int) { return c.in[std::size_t(x + y)]; });
            ResizeBitmap(&image, vertical ? 1 : c.size, vertical ? c.size : 1);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(Samples(image, ch, vertical), c.out)
                    << "line of " << n << " to " << c.size << (vertical ? " rows" : " columns")
                    << ", channel " << ch;
        }
    }
}

TEST(ResizeBitmap, SameSizeOnlyConverts)
{
    QImage image(5, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(10 * x, 20 * y, 7 * x + y, 255));
    // Taken before the call, which replaces the picture in place.
    const QImage expected = image.convertToFormat(QImage::Format_BGR888);
    ResizeBitmap(&image, 5, 4);
    EXPECT_EQ(image.format(), QImage::Format_BGR888);
    ExpectSamePixels(image, expected);
}

TEST(ResizeBitmap, EmptyAndMissingPictures)
{
    ResizeBitmap(nullptr, 10, 10);
    QImage empty;
    ResizeBitmap(&empty, 10, 10);
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.size(), QSize(0, 0));

    QImage image = RandomPicture(4, 4, 1);
    // A target side of zero leaves a null picture, even though the source had pixels.
    ResizeBitmap(&image, 0, 3);
    EXPECT_TRUE(image.isNull());
}

TEST(ResizeBitmap, OtherFormatsAreResizedAfterConversion)
{
    QImage image(30, 20, QImage::Format_RGB32);
    // Three different channel values would show a swap of red and blue; the sizes reduce the width
    // and enlarge the height in one call.
    image.fill(qRgb(200, 100, 50));
    ResizeBitmap(&image, 7, 45);
    ASSERT_EQ(image.size(), QSize(7, 45));
    EXPECT_EQ(image.format(), QImage::Format_BGR888);
    EXPECT_EQ(image.pixel(3, 30), qRgb(200, 100, 50));
}

// The optimised passes give exactly the per-sample arithmetic, for reductions,
// enlargements and mixed directions, including the thumbnail sizes.
TEST(ResizeBitmap, MatchesPerSampleArithmetic)
{
    // 640 rows to 10 is a factor of exactly 64, the largest that the 32-bit reference can follow.
    const struct {
        int w, h, dw, dh;
    } cases[] = {
        {37, 23, 11, 7},    {37, 23, 80, 50},  {720, 540, 67, 51},
        {70, 51, 700, 510}, {300, 10, 13, 41}, {2, 640, 65, 10},
    };
    unsigned seed = 7;
    for (const auto &c : cases) {
        const QImage src = RandomPicture(c.w, c.h, seed++);
        // The two QImages share their pixels until one is written to, so writing in place without
        // detaching would alter src as well.
        QImage image = src;
        ResizeBitmap(&image, c.dw, c.dh);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.dw << "x" << c.dh);
        ExpectSamePixels(image, ResizeRef(src, c.dw, c.dh));
        ExpectSamePixels(src, RandomPicture(c.w, c.h, seed - 1)); // the source is untouched
    }
}

// 32-bit accumulators would wrap beyond a factor of 64; the wide ones give the
// same arithmetic carried out without overflow.
TEST(ResizeBitmap, ReductionBeyondFactor64)
{
    const int sw = 1000, dw = 3;
    const QImage src = RandomPicture(sw, 1, 42);
    QImage image = src;
    ResizeBitmap(&image, dw, 1);
    for (int ch = 0; ch < 3; ++ch) {
        const Line in = Samples(src, ch, false);
        const Line out = Samples(image, ch, false);
        EXPECT_EQ(out, ReduceRef<std::uint64_t>(in, dw)) << "channel " << ch;
        // The reference above repeats the fixed-point steps; this mean is worked out
        // independently, and the tolerance of 1 covers their rounding down.
        for (int x = 0; x < dw; ++x) {
            // Area-weighted mean of the source samples under destination column x.
            const double from = sw * x / double(dw), to = sw * (x + 1) / double(dw);
            double mean = 0;
            for (int j = 0; j < sw; ++j)
                mean += in[std::size_t(j)] *
                        std::max(0.0, std::min<double>(to, j + 1) - std::max<double>(from, j));
            mean /= to - from;
            EXPECT_NEAR(out[std::size_t(x)], mean, 1.0) << "channel " << ch << " column " << x;
        }
    }

    // The factor is 2500, whose reciprocal 1677.72 is rounded to 1678: white comes to 255.04 and
    // stays 255, while 1677 would give 254.
    QImage white = Picture(1, 5000, [](int, int, int) { return 255; });
    ResizeBitmap(&white, 1, 2);
    EXPECT_EQ(Samples(white, 0, true), (Line{255, 255}));
}
