#pragma once
// Encodes a picture as a complete 24-bit BMP file image (14-byte file header,
// 40-byte info header, bottom-up rows padded to 4 bytes). Stateless; any thread.
#include <QByteArray>
#include <QImage>

namespace platform
{

class BmpFile
{
public:
    // The file image of `image` (any format; converted to 24 bits first).
    static QByteArray Encode(const QImage &image);
};

} // namespace platform
