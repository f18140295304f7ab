#pragma once
// Encodes a picture as a complete 24-bit BMP file image (14-byte file header,
// 40-byte information header, no colour table, bottom-up rows padded to 4
// bytes), the files BmpDecoder reads. Stateless; any thread.
#include <QByteArray>
#include <QImage>

namespace platform
{

class BmpEncoder
{
public:
    // The file image of `image` (any format; converted to 24 bits first),
    // stamped 72 dpi.
    static QByteArray Encode(const QImage &image);
    // The file image of `height` rows of `width` blue-green-red pixels,
    // `stride` bytes apart, top row first; `dotsPerMeter` goes into both
    // resolution fields (0: none given).
    static QByteArray EncodeRows(const uchar *pixels, qsizetype stride, int width, int height,
                                 quint32 dotsPerMeter = 0);
};

} // namespace platform
