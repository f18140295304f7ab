/*
 * Makes a picture of one colour, checking the size before allocating any pixels.
 */
#include "FilledBitmap.h"

#include "platform/core/Limits.h"
#include <new>
#include <stdexcept>

namespace imgutils
{

namespace
{
// 96 / 0.0254 is about 3779.5, rounded up.
constexpr int DotsPerMeter96Dpi = 3780;
} // namespace

QImage MakeFilledBitmap(int width, int height, platform::TColor color)
{
    if (width <= 0 || height <= 0)
        return {};
    // Widened before multiplying, since 50000 x 50000 would overflow a 32-bit int.
    if ((long long)width * height > platform::limits::MaxPicturePixels)
        throw std::length_error("picture too large");
    QImage bitmap(width, height, QImage::Format_BGR888);
    if (bitmap.isNull())
        throw std::bad_alloc();
    bitmap.setDotsPerMeterX(DotsPerMeter96Dpi);
    bitmap.setDotsPerMeterY(DotsPerMeter96Dpi);
    bitmap.fill(platform::ToQColor(color));
    return bitmap;
}

} // namespace imgutils
