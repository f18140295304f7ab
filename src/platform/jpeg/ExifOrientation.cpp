#include "ExifOrientation.h"

#include "platform/jpeg/ExifData.h"

#include <QTransform>

namespace platform
{

int ExifOrientationOf(const unsigned char *payload, std::size_t size)
{
    return TExifData::FromPayload(payload, size).orientation;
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
