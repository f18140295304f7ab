#include "BoxReduce.h"

#include <algorithm>

namespace imgutils
{

namespace
{

// c * a / 255, rounded to the nearest.
inline std::uint8_t premultiplied(std::uint32_t c, std::uint32_t a)
{
    const std::uint32_t t = c * a + 128;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

void premultiplyRow(std::uint8_t *rgba, int width)
{
    for (int x = 0; x < width; ++x, rgba += 4) {
        const std::uint32_t a = rgba[3];
        if (a == 255)
            continue;
        rgba[0] = premultiplied(rgba[0], a);
        rgba[1] = premultiplied(rgba[1], a);
        rgba[2] = premultiplied(rgba[2], a);
    }
}

} // namespace

// Along each axis a source pixel is `target` units long and a destination
// pixel `source` units: both sides then span source * target units, and a
// source pixel, no longer than a destination one, overlaps at most two.
TBoxReduce::TBoxReduce(QSize source, QSize target, QImage::Format format)
    : FSource(source), FTarget(target), FAlpha(format == QImage::Format_ARGB32_Premultiplied),
      FResult(target, format)
{
    if (FResult.isNull() || source == target)
        return;
    const auto w = std::int64_t(source.width());
    const auto tw = std::int64_t(target.width());
    FSpans.resize(size_t(tw));
    for (std::int64_t x = 0; x < tw; ++x) {
        const std::int64_t from = x * w, to = from + w;
        const std::int64_t begin = (from + tw - 1) / tw, end = to / tw;
        FSpans[size_t(x)] = {std::uint32_t(begin), std::uint32_t(end),
                             std::uint32_t(begin * tw - from), std::uint32_t(to - end * tw)};
    }
    FRowSums.resize(size_t(tw) * 4);
    FSums.resize(size_t(tw) * 4);
    FNextSums.resize(size_t(tw) * 4);
}

void TBoxReduce::AddRow(std::uint8_t *rgba)
{
    if (FResult.isNull() || FSourceRow >= FSource.height())
        return;
    if (FAlpha)
        premultiplyRow(rgba, FSource.width());
    if (FSource == FTarget) {
        auto *out = reinterpret_cast<QRgb *>(FResult.scanLine(FSourceRow++));
        for (int x = 0; x < FSource.width(); ++x, rgba += 4)
            out[x] = qRgba(rgba[0], rgba[1], rgba[2], FAlpha ? rgba[3] : 255);
        return;
    }
    SumRow(rgba);
    const auto h = std::int64_t(FSource.height());
    const auto th = std::int64_t(FTarget.height());
    const std::int64_t start = FSourceRow * th;
    const std::int64_t end = start + th;
    const std::int64_t rowEnd = (FTargetRow + 1) * h;
    const auto here = std::uint64_t(std::min(end, rowEnd) - start);
    const auto rest = std::uint64_t(th) - here;
    for (size_t i = 0; i < FSums.size(); ++i)
        FSums[i] += FRowSums[i] * here;
    if (rest != 0)
        for (size_t i = 0; i < FNextSums.size(); ++i)
            FNextSums[i] += FRowSums[i] * rest;
    ++FSourceRow;
    if (end >= rowEnd) {
        EmitRow();
        FSums.swap(FNextSums);
        std::fill(FNextSums.begin(), FNextSums.end(), 0);
        ++FTargetRow;
    }
}

// Sums are at most 255 * source width: within 32 bits up to MaxSide. Whole
// source pixels are added up first and weighted once, so that each pixel
// costs four additions.
void TBoxReduce::SumRow(const std::uint8_t *rgba)
{
    const auto full = std::uint32_t(FTarget.width());
    std::uint32_t *sums = FRowSums.data();
    for (const TSpan &span : FSpans) {
        const std::uint8_t *const end = rgba + size_t(span.end) * 4;
        std::uint32_t whole[4] = {};
        for (const std::uint8_t *p = rgba + size_t(span.begin) * 4; p != end; p += 4)
            for (int c = 0; c < 4; ++c)
                whole[c] += p[c];
        for (int c = 0; c < 4; ++c)
            sums[c] = whole[c] * full;
        // The column before the first whole one exists when part of it is here.
        if (span.before != 0)
            for (int c = 0; c < 4; ++c)
                sums[c] += rgba[(size_t(span.begin) - 1) * 4 + c] * span.before;
        if (span.after != 0)
            for (int c = 0; c < 4; ++c)
                sums[c] += end[c] * span.after;
        sums += 4;
    }
}

void TBoxReduce::EmitRow()
{
    const std::uint64_t area = std::uint64_t(FSource.width()) * std::uint64_t(FSource.height());
    auto *out = reinterpret_cast<QRgb *>(FResult.scanLine(FTargetRow));
    const std::uint64_t *s = FSums.data();
    auto average = [area](std::uint64_t sum) { return int((sum + area / 2) / area); };
    for (int x = 0; x < FTarget.width(); ++x, s += 4)
        out[x] = qRgba(average(s[0]), average(s[1]), average(s[2]), FAlpha ? average(s[3]) : 255);
}

} // namespace imgutils
