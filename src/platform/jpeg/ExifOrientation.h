#pragma once
// The orientation tag (0x0112) of a JPEG file's EXIF block, and turning a
// decoded picture upright by it.
//
// Cameras store the sensor's rows as they were read and say in the tag how
// the picture is to be shown: 1 as stored, 2 mirrored left to right, 3 turned
// half a turn, 4 mirrored top to bottom, 5 mirrored along the main diagonal
// (transposed), 6 turned a quarter clockwise, 7 mirrored along the other
// diagonal, 8 turned a quarter anticlockwise. Values 5 to 8 swap the
// picture's width and height.
#include <QImage>
#include <cstddef>

namespace platform
{

// The orientation an APP1 segment's payload (starting "Exif\0\0") states, in
// either byte order of its TIFF header; 1 when the payload is no EXIF block,
// is damaged or states no valid value.
int ExifOrientationOf(const unsigned char *payload, std::size_t size);

// Whether the orientation swaps width and height.
constexpr bool OrientationTransposes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// `image` as it is to be shown under `orientation` (unchanged for 1 and for
// values outside 1 to 8).
QImage OrientedImage(const QImage &image, int orientation);

} // namespace platform
