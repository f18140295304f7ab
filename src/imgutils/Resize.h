#pragma once
// Resampling of 24-bit pictures to an exact size: a four-point cubic
// interpolation along an axis that grows, an area average along an axis that
// shrinks, width first, then height. Positions and weights are computed once per
// destination column or row in extended precision; the per-pixel work is integer
// fixed-point arithmetic, so results are the same on every x86-64 build.
//
// Free functions without state; safe on any thread as long as no two threads
// resize the same QImage at once.
#include <QImage>

#include <array>
#include <cstdint>

namespace imgutils
{

// Resamples *Bitmap in place to exactly W x H. A null pointer is ignored. Any
// format other than QImage::Format_BGR888 (3 bytes a pixel, as a 24-bit DIB row)
// is converted to it first; a picture whose width or height is 0, or a request
// of the current size, is only converted. A width or height of 0 or less asked
// for leaves an empty picture. Throws std::bad_alloc when the work picture cannot
// be allocated.
void ResizeBitmap(QImage *Bitmap, int W, int H);

// The Lagrange weights of samples at positions 0, 1, 2 and 3, evaluated at f
// (1 <= f < 2), in fixed point with 20 fractional bits, each rounded as
// Trunc(value + 0.5). At f = 1 they are (0, 2^20, 0, 0).
std::array<std::int32_t, 4> CubicWeights(long double f);

} // namespace imgutils
