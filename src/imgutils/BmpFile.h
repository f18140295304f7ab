#pragma once
// Bitmap files (.bmp) through Qt's BMP reader. Plain function; any thread.
#include <QImage>
#include <QString>

namespace imgutils
{

// The picture of a BMP file at its own size and in the pixel format the reader
// gives. The header is checked before any pixel memory is taken: a picture
// above 100 megapixels is refused. Throws std::runtime_error when the file is
// no readable BMP file (missing, truncated, corrupt, oversized); an
// uncompressed file shorter than its rows is truncated.
QImage LoadBmpFile(const QString &fileName);

} // namespace imgutils
