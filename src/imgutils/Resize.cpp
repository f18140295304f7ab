#include "imgutils/Resize.h"

#include "platform/core/Cancel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

// Positions and weights are defined in terms of the 80-bit extended type; with a
// narrower long double the rounding of some weights and boundaries changes and
// pictures would differ from those made elsewhere.
static_assert(std::numeric_limits<long double>::digits == 64,
              "ResizeBitmap needs long double to be the 80-bit extended type "
              "(64-bit mantissa), as on x86-64");

namespace imgutils
{
namespace
{

using Extended = long double;

constexpr int CubicBits = 20;
constexpr std::int32_t CubicHalf = std::int32_t(1) << (CubicBits - 1);
constexpr std::int32_t CubicMax = std::int32_t(255) << CubicBits;

constexpr int AreaBits = 18;
constexpr std::uint32_t AreaOne = std::uint32_t(1) << AreaBits;
constexpr std::uint64_t AreaHalf = AreaOne / 2;
constexpr int FactorBits = 22;
constexpr int ProductShift = AreaBits + FactorBits;

constexpr int BytesPerPixel = 3;

// Truncation toward zero and the part after the point, on extended values.
std::int64_t Trunc(Extended v)
{
    return static_cast<std::int64_t>(v);
}

Extended Frac(Extended v)
{
    return v - std::trunc(v);
}

std::vector<const uchar *> RowTable(const QImage &image)
{
    std::vector<const uchar *> rows(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[std::size_t(y)] = image.constScanLine(y);
    return rows;
}

std::vector<uchar *> RowTable(QImage &image)
{
    std::vector<uchar *> rows(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[std::size_t(y)] = image.scanLine(y);
    return rows;
}

// ---- cubic enlargement ----

// One destination column (or row) of a cubic pass: its four source samples and
// their weights.
struct CubicTap {
    std::array<std::int64_t, 4> index;
    std::array<std::int32_t, 4> weight;
};

// t = (src - 1) * x / (dst - 1) maps the first and last destination positions on
// the first and last source samples. Indices are clamped to the picture only when
// a sample falls outside it.
std::vector<CubicTap> CubicTaps(int src, int dst)
{
    std::vector<CubicTap> taps(static_cast<std::size_t>(dst));
    for (int x = 0; x < dst; ++x) {
        const Extended t = Extended(std::int64_t(src - 1) * x) / Extended(dst - 1);
        const std::int64_t first = Trunc(t) - 1;
        CubicTap &tap = taps[std::size_t(x)];
        tap.weight = CubicWeights(Frac(t) + 1);
        const bool outside = first < 0 || first + 3 > src - 1;
        for (int j = 0; j < 4; ++j)
            tap.index[std::size_t(j)] =
                outside ? std::clamp<std::int64_t>(first + j, 0, src - 1) : first + j;
    }
    return taps;
}

uchar CubicByte(std::int32_t s)
{
    return uchar(std::clamp(s, 0, CubicMax) >> CubicBits);
}

std::int32_t CubicSum(const std::array<std::int32_t, 4> &c, uchar p0, uchar p1, uchar p2, uchar p3)
{
    return CubicHalf + c[0] * p0 + c[1] * p1 + c[2] * p2 + c[3] * p3;
}

void EnlargeWidth(const QImage &src, QImage &dst)
{
    const std::vector<CubicTap> taps = CubicTaps(src.width(), dst.width());
    const auto srcRows = RowTable(src);
    const auto dstRows = RowTable(dst);
    for (std::size_t y = 0; y < srcRows.size(); ++y) {
        const uchar *s = srcRows[y];
        uchar *d = dstRows[y];
        for (const CubicTap &tap : taps) {
            const uchar *p0 = s + BytesPerPixel * tap.index[0];
            const uchar *p1 = s + BytesPerPixel * tap.index[1];
            const uchar *p2 = s + BytesPerPixel * tap.index[2];
            const uchar *p3 = s + BytesPerPixel * tap.index[3];
            for (int ch = 0; ch < BytesPerPixel; ++ch)
                d[ch] = CubicByte(CubicSum(tap.weight, p0[ch], p1[ch], p2[ch], p3[ch]));
            d += BytesPerPixel;
        }
    }
}

void EnlargeHeight(const QImage &src, QImage &dst)
{
    const std::vector<CubicTap> taps = CubicTaps(src.height(), dst.height());
    const auto srcRows = RowTable(src);
    const auto dstRows = RowTable(dst);
    const std::size_t bytes = std::size_t(src.width()) * BytesPerPixel;
    for (std::size_t y = 0; y < taps.size(); ++y) {
        const CubicTap &tap = taps[y];
        const uchar *r0 = srcRows[std::size_t(tap.index[0])];
        const uchar *r1 = srcRows[std::size_t(tap.index[1])];
        const uchar *r2 = srcRows[std::size_t(tap.index[2])];
        const uchar *r3 = srcRows[std::size_t(tap.index[3])];
        uchar *d = dstRows[y];
        for (std::size_t i = 0; i < bytes; ++i)
            d[i] = CubicByte(CubicSum(tap.weight, r0[i], r1[i], r2[i], r3[i]));
    }
}

// ---- area reduction ----

// Boundary i of the destination grid on the source axis, b = src * i / dst: the
// source sample it falls in and the fraction of that sample before it (18 bits).
struct AreaBound {
    std::int64_t whole;
    std::uint32_t part;
};

std::vector<AreaBound> AreaBounds(int src, int dst)
{
    std::vector<AreaBound> bounds(std::size_t(dst) + 1);
    for (int i = 0; i <= dst; ++i) {
        const Extended b = Extended(std::int64_t(src) * i) / Extended(dst);
        bounds[std::size_t(i)] = {Trunc(b), std::uint32_t(Trunc(Frac(b) * AreaOne + 0.5L))};
    }
    return bounds;
}

// About dst / src in fixed point with 22 fractional bits.
std::uint64_t ReductionFactor(int src, int dst)
{
    return std::uint64_t(
        Trunc(1 / (Extended(src) / Extended(dst)) * Extended(1 << FactorBits) + 0.5L));
}

// The accumulators are 64-bit: a reduction by more than 64 in one pass would
// overflow 32 bits. Up to that factor the sums are the same as with 32 bits. The
// scaled value stays below 256 for any factor a picture can have on one axis; the
// saturation only guards against a wrap to black.
uchar AreaByte(std::uint64_t acc, std::uint64_t q)
{
    return uchar(std::min<std::uint64_t>((acc * q) >> ProductShift, 255));
}

void ReduceWidth(const QImage &src, QImage &dst)
{
    const int dw = dst.width();
    const std::vector<AreaBound> bounds = AreaBounds(src.width(), dw);
    const std::uint64_t q = ReductionFactor(src.width(), dw);
    const auto srcRows = RowTable(src);
    const auto dstRows = RowTable(dst);
    for (std::size_t y = 0; y < srcRows.size(); ++y) {
        platform::ThrowIfCancelled();
        const uchar *s = srcRows[y];
        uchar *d = dstRows[y];
        for (std::size_t x = 0; x < std::size_t(dw); ++x, d += BytesPerPixel) {
            const AreaBound from = bounds[x];
            const AreaBound to = bounds[x + 1];
            std::uint64_t acc[BytesPerPixel] = {AreaHalf, AreaHalf, AreaHalf};
            if (from.part != AreaOne) {
                const uchar *p = s + BytesPerPixel * from.whole;
                for (int ch = 0; ch < BytesPerPixel; ++ch)
                    acc[ch] += std::uint64_t(p[ch]) * (AreaOne - from.part);
            }
            // Whole samples: their bytes are summed first and weighted once.
            std::uint64_t sum[BytesPerPixel] = {0, 0, 0};
            const uchar *end = s + BytesPerPixel * to.whole;
            for (const uchar *p = s + BytesPerPixel * (from.whole + 1); p < end;
                 p += BytesPerPixel) {
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
            }
            for (int ch = 0; ch < BytesPerPixel; ++ch)
                acc[ch] += sum[ch] << AreaBits;
            if (to.part != 0) {
                const uchar *p = s + BytesPerPixel * to.whole;
                for (int ch = 0; ch < BytesPerPixel; ++ch)
                    acc[ch] += std::uint64_t(p[ch]) * to.part;
            }
            for (int ch = 0; ch < BytesPerPixel; ++ch)
                d[ch] = AreaByte(acc[ch], q);
        }
    }
}

void AddRow(std::vector<std::uint64_t> &acc, const uchar *row, std::uint32_t weight)
{
    for (std::size_t i = 0; i < acc.size(); ++i)
        acc[i] += std::uint64_t(row[i]) * weight;
}

void ReduceHeight(const QImage &src, QImage &dst)
{
    const int dh = dst.height();
    const std::vector<AreaBound> bounds = AreaBounds(src.height(), dh);
    const std::uint64_t q = ReductionFactor(src.height(), dh);
    const auto srcRows = RowTable(src);
    const auto dstRows = RowTable(dst);
    std::vector<std::uint64_t> acc(std::size_t(src.width()) * BytesPerPixel);
    for (std::size_t y = 0; y < std::size_t(dh); ++y) {
        platform::ThrowIfCancelled();
        const AreaBound from = bounds[y];
        const AreaBound to = bounds[y + 1];
        std::fill(acc.begin(), acc.end(), AreaHalf);
        if (from.part != AreaOne)
            AddRow(acc, srcRows[std::size_t(from.whole)], AreaOne - from.part);
        // A strong reduction sums many source rows into one: the stop
        // request is checked for each of them.
        for (std::int64_t j = from.whole + 1; j < to.whole; ++j) {
            platform::ThrowIfCancelled();
            AddRow(acc, srcRows[std::size_t(j)], AreaOne);
        }
        if (to.part != 0)
            AddRow(acc, srcRows[std::size_t(to.whole)], to.part);
        uchar *d = dstRows[y];
        for (std::size_t i = 0; i < acc.size(); ++i)
            d[i] = AreaByte(acc[i], q);
    }
}

// ---- passes ----

QImage WorkPicture(int width, int height)
{
    QImage work(width, height, QImage::Format_BGR888);
    if (work.isNull())
        throw std::bad_alloc();
    return work;
}

void ResizeWidth(QImage &bitmap, int w)
{
    QImage work = WorkPicture(w, bitmap.height());
    if (bitmap.width() < w)
        EnlargeWidth(bitmap, work);
    else
        ReduceWidth(bitmap, work);
    bitmap = std::move(work);
}

void ResizeHeight(QImage &bitmap, int h)
{
    QImage work = WorkPicture(bitmap.width(), h);
    if (bitmap.height() < h)
        EnlargeHeight(bitmap, work);
    else
        ReduceHeight(bitmap, work);
    bitmap = std::move(work);
}

} // namespace

std::array<std::int32_t, 4> CubicWeights(long double f)
{
    constexpr Extended one = 1 << CubicBits;
    constexpr Extended sixth = Extended(1) / 6;
    const Extended v0 = (f - 1) * (f - 2) * (f - 3) * -sixth * one;
    const Extended v1 = (f - 0) * (f - 2) * (f - 3) * 0.5L * one;
    const Extended v2 = (f - 0) * (f - 1) * (f - 3) * -0.5L * one;
    const Extended v3 = (f - 0) * (f - 1) * (f - 2) * sixth * one;
    return {std::int32_t(Trunc(v0 + 0.5L)), std::int32_t(Trunc(v1 + 0.5L)),
            std::int32_t(Trunc(v2 + 0.5L)), std::int32_t(Trunc(v3 + 0.5L))};
}

void ResizeBitmap(QImage *Bitmap, int W, int H)
{
    if (!Bitmap)
        return;
    if (!Bitmap->isNull() && Bitmap->format() != QImage::Format_BGR888) {
        QImage converted = Bitmap->convertToFormat(QImage::Format_BGR888);
        if (converted.isNull())
            throw std::bad_alloc();
        *Bitmap = std::move(converted);
    }
    if (Bitmap->isNull())
        return;
    if (W <= 0 || H <= 0) {
        *Bitmap = QImage();
        return;
    }
    if (W != Bitmap->width())
        ResizeWidth(*Bitmap, W);
    if (H != Bitmap->height())
        ResizeHeight(*Bitmap, H);
}

} // namespace imgutils
