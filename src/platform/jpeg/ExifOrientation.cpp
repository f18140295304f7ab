#include "ExifOrientation.h"

#include <QTransform>
#include <cstring>

namespace platform
{

namespace
{

constexpr std::size_t ExifHeaderBytes = 6; // "Exif\0\0"
constexpr unsigned OrientationTag = 0x0112;
constexpr unsigned ShortType = 3;

// Reads the TIFF structure after the EXIF header in the byte order its
// header names ("II" little-endian, "MM" big-endian).
class TiffReader
{
public:
    TiffReader(const unsigned char *data, std::size_t size) : FData(data), FSize(size) {}

    bool ReadByteOrder()
    {
        if (FSize < 8)
            return false;
        if (FData[0] == 'I' && FData[1] == 'I')
            FLittle = true;
        else if (FData[0] == 'M' && FData[1] == 'M')
            FLittle = false;
        else
            return false;
        return Short(2) == 42;
    }

    bool Has(std::size_t offset, std::size_t bytes) const
    {
        return offset <= FSize && bytes <= FSize - offset;
    }

    unsigned Short(std::size_t at) const
    {
        const unsigned a = FData[at], b = FData[at + 1];
        return FLittle ? a | (b << 8) : (a << 8) | b;
    }

    unsigned long Long(std::size_t at) const
    {
        return FLittle ? Short(at) | (static_cast<unsigned long>(Short(at + 2)) << 16)
                       : (static_cast<unsigned long>(Short(at)) << 16) | Short(at + 2);
    }

private:
    const unsigned char *FData;
    std::size_t FSize;
    bool FLittle = true;
};

} // namespace

int ExifOrientationOf(const unsigned char *payload, std::size_t size)
{
    if (payload == nullptr || size < ExifHeaderBytes ||
        std::memcmp(payload, "Exif\0\0", ExifHeaderBytes) != 0)
        return 1;
    TiffReader tiff(payload + ExifHeaderBytes, size - ExifHeaderBytes);
    if (!tiff.ReadByteOrder())
        return 1;
    // The tag lives in the first IFD (that of the main picture).
    const unsigned long ifd = tiff.Long(4);
    if (!tiff.Has(ifd, 2))
        return 1;
    const unsigned count = tiff.Short(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (!tiff.Has(entry, 12))
            return 1;
        if (tiff.Short(entry) != OrientationTag)
            continue;
        if (tiff.Short(entry + 2) != ShortType || tiff.Long(entry + 4) < 1)
            return 1;
        // A single SHORT sits at the start of the value field.
        const unsigned value = tiff.Short(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

QImage OrientedImage(const QImage &image, int orientation)
{
    // Quarter turns go through Qt's fast rotation of whole rows; the mirrored
    // diagonals are a mirror and a quarter turn.
    const auto turned = [](const QImage &picture, qreal degrees) {
        return picture.transformed(QTransform().rotate(degrees)).convertToFormat(picture.format());
    };
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return turned(image.mirrored(false, true), 90);
    case 6:
        return turned(image, 90);
    case 7:
        return turned(image.mirrored(true, false), 90);
    case 8:
        return turned(image, 270);
    default:
        return image;
    }
}

} // namespace platform
