#include "BmpFile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <stdexcept>

namespace imgutils
{

namespace
{

constexpr qint64 MaxPicturePixels = 100'000'000;
constexpr int FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 BI_RGB = 0;
constexpr quint32 BI_BITFIELDS = 3;

// The size an uncompressed BMP file needs for all its rows; 0 when the
// header does not say (compressed pictures, unknown headers).
qint64 neededFileSize(const QByteArray &head)
{
    if (head.size() < FileHeaderSize + 16)
        return 0;
    const char *d = head.constData();
    const quint32 offBits = qFromLittleEndian<quint32>(d + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(d + FileHeaderSize);
    qint64 width = 0, height = 0;
    quint32 bitCount = 0, compression = BI_RGB;
    if (infoSize == CoreHeaderSize) {
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bitCount = qFromLittleEndian<quint16>(d + 24);
    } else if (head.size() >= FileHeaderSize + 20) {
        width = qFromLittleEndian<qint32>(d + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(d + 22)));
        bitCount = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    }
    if (compression != BI_RGB && compression != BI_BITFIELDS)
        return 0;
    const qint64 rowBytes = ((bitCount * width + 31) / 32) * 4;
    return offBits + rowBytes * height;
}

// Throws when an uncompressed file is shorter than its rows: the reader
// would otherwise make up the missing part of the picture.
void checkComplete(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open bitmap file");
    const qint64 needed = neededFileSize(file.read(FileHeaderSize + 20));
    if (needed > file.size())
        throw std::runtime_error("bitmap file is truncated");
}

} // namespace

QImage LoadBmpFile(const QString &fileName)
{
    QImageReader reader(fileName, "bmp");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() ||
        qint64(size.width()) * size.height() > MaxPicturePixels)
        throw std::runtime_error("not a usable bitmap file");
    checkComplete(fileName);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("bitmap file cannot be read: " +
                                 reader.errorString().toStdString());
    return image;
}

} // namespace imgutils
