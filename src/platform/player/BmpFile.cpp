/*
 * Builds the whole BMP file in one zero-filled buffer, so header fields not written and the
 * padding behind each row are already zero.
 */
#include "BmpFile.h"

#include <QtEndian>
#include <cstring>

namespace platform
{

namespace
{

void Put16(char *at, quint16 v)
{
    qToLittleEndian(v, at);
}

void Put32(char *at, quint32 v)
{
    qToLittleEndian(v, at);
}

} // namespace

QByteArray BmpFile::Encode(const QImage &image)
{
    // BGR888 holds blue, green, red in memory, the byte order of a 24-bit BMP, so rows can be
    // copied unchanged.
    const QImage bgr = image.format() == QImage::Format_BGR888
                           ? image
                           : image.convertToFormat(QImage::Format_BGR888);
    const int w = bgr.width(), h = bgr.height();
    // Rounds up to a multiple of four: a width of 5 needs 15 bytes and takes 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    const quint32 headers = 14 + 40;
    const quint32 imageBytes = static_cast<quint32>(rowBytes) * static_cast<quint32>(h);
    QByteArray out(static_cast<qsizetype>(headers + imageBytes), '\0');
    char *p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, headers + imageBytes);
    Put32(p + 10, headers);
    Put32(p + 14, 40);
    Put32(p + 18, static_cast<quint32>(w));
    Put32(p + 22, static_cast<quint32>(h));
    Put16(p + 26, 1);
    Put16(p + 28, 24);
    Put32(p + 34, imageBytes);
    Put32(p + 38, 2835); // 72 dpi
    Put32(p + 42, 2835);
    // A positive height means bottom-up rows: with h = 3, the top row 0 goes to slot 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(p + headers + static_cast<qsizetype>(h - 1 - y) * rowBytes,
                    bgr.constScanLine(y), static_cast<size_t>(w) * 3);
    return out;
}

} // namespace platform
