/*
 * Builds the whole BMP file in one zero-filled buffer, so header fields that are not written stay
 * 0 and row padding needs no code. Encode brings an image to blue-green-red bytes and hands its
 * memory to EncodeRows, which writes the little-endian headers and then copies the rows in reverse
 * order.
 */
#include "BmpEncoder.h"

#include <QtEndian>
#include <cstring>

namespace platform
{

namespace
{

constexpr quint32 FileHeaderBytes = 14;
constexpr quint32 InfoHeaderBytes = 40;
constexpr quint32 DotsPerMeter72Dpi = 2835;

void Put16(char *at, quint16 v)
{
    qToLittleEndian(v, at);
}

void Put32(char *at, quint32 v)
{
    qToLittleEndian(v, at);
}

} // namespace

QByteArray BmpEncoder::Encode(const QImage &image)
{
    // Held in a local so that the converted pixels outlive the constBits pointer passed below.
    const QImage bgr = image.format() == QImage::Format_BGR888
                           ? image
                           : image.convertToFormat(QImage::Format_BGR888);
    return EncodeRows(bgr.constBits(), bgr.bytesPerLine(), bgr.width(), bgr.height(),
                      DotsPerMeter72Dpi);
}

QByteArray BmpEncoder::EncodeRows(const uchar *pixels, qsizetype stride, int width, int height,
                                  quint32 dotsPerMeter)
{
    // Rounds up to a multiple of 4: a width of 5 gives 15 pixel bytes and a 16-byte row. The
    // 64-bit type keeps width * 3 from overflowing int.
    const qint64 rowBytes = (qint64(width) * 3 + 3) & ~qint64(3);
    const quint32 headers = FileHeaderBytes + InfoHeaderBytes;
    const qint64 imageBytes = rowBytes * height;
    QByteArray out(qsizetype(headers + imageBytes), '\0');
    char *p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, quint32(headers + imageBytes));
    Put32(p + 10, headers);
    char *info = p + FileHeaderBytes;
    Put32(info, InfoHeaderBytes);
    Put32(info + 4, quint32(width));
    Put32(info + 8, quint32(height)); // positive: rows stored bottom-up
    Put16(info + 12, 1);              // planes
    Put16(info + 14, 24);             // bits a pixel
    Put32(info + 20, quint32(imageBytes));
    Put32(info + 24, dotsPerMeter);
    Put32(info + 28, dotsPerMeter);
    // Row 0 of 3 lands in file slot 2. Only the pixel bytes are copied, since the source stride
    // may pad differently from the file.
    for (int y = 0; y < height; ++y)
        std::memcpy(p + headers + qsizetype(height - 1 - y) * rowBytes,
                    pixels + qsizetype(y) * stride, size_t(width) * 3);
    return out;
}

} // namespace platform
