#pragma once
// TBoxReduce: an area average (box filter) from rows of 8-bit RGBA pixels,
// fed one at a time from the top, to a smaller picture. Each destination
// pixel is the average of the source area it covers, partly covered source
// pixels counting by the part they cover, so a factor that is no whole
// number keeps the colours right. Only two destination rows of sums are held,
// never the source picture. Premultiplied by alpha first when the
// destination has alpha, as a transparent pixel's colour must not count.
//
// One object per picture, on one thread; integer arithmetic only.
#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace imgutils
{

class TBoxReduce
{
public:
    // Reduces a picture of `source` pixels to `target` (each side at most the
    // source's, and at least 1; sides up to MaxSide) into a picture of
    // `format`: QImage::Format_ARGB32_Premultiplied or QImage::Format_RGB32
    // (alpha ignored). Result() is null when the picture cannot be allocated.
    TBoxReduce(QSize source, QSize target, QImage::Format format);

    // The largest side the sums are sure not to overflow at.
    static constexpr int MaxSide = 1'000'000;

    // Adds the next source row: source.width() pixels of R, G, B, A bytes
    // (not premultiplied). Premultiplies the row in place when the picture
    // has alpha.
    void AddRow(std::uint8_t *rgba);
    // The destination once every source row was added.
    const QImage &Result() const { return FResult; }

private:
    void SumRow(const std::uint8_t *rgba);
    void EmitRow();

    QSize FSource, FTarget;
    bool FAlpha;
    QImage FResult;
    // The source row reached, and the destination row it feeds.
    int FSourceRow = 0, FTargetRow = 0;
    // A destination column: the source columns wholly inside it, and the
    // parts (of FTarget.width() units) of the source columns just before and
    // at `end` that fall in it.
    struct TSpan {
        std::uint32_t begin, end, before, after;
    };
    std::vector<TSpan> FSpans;
    // The current row summed across (4 sums a destination pixel, each source
    // pixel weighted by the part of it the destination column covers).
    std::vector<std::uint32_t> FRowSums;
    // Sums of the destination row being made, and of the next one.
    std::vector<std::uint64_t> FSums, FNextSums;
};

} // namespace imgutils
