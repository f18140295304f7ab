#pragma once
// Bitmap files (.bmp) read by name through BmpDecoder. Plain function; any thread.
#include <QImage>
#include <QString>

namespace imgutils
{

// The picture of the BMP file `fileName` at its own size (QImage::Format_BGR888).
// Only a regular file is opened, and the open cannot block (a FIFO named like
// a bitmap is refused at once). Throws std::runtime_error when the file is
// missing, no regular file, or no usable BMP file (truncated, corrupt, more
// than 100 million pixels); std::bad_alloc when the picture memory cannot be
// had.
QImage LoadBmpFile(const QString &fileName);

} // namespace imgutils
