#pragma once
// Plain 24-bit pictures for the loaders to draw on. Any thread.
#include "platform/graphics/TColor.h"

#include <QImage>

namespace imgutils
{

// A 24-bit picture of `width` x `height` filled with `color`, at 96 dots per
// inch so that point sizes of fonts drawn on it are the same on every screen.
// Empty sizes give a null picture; a size above 100 megapixels throws
// std::length_error, a failed allocation std::bad_alloc.
QImage MakeFilledBitmap(int width, int height, platform::TColor color);

} // namespace imgutils
