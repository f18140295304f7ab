#pragma once
// Small camera RAW and JPEG XL files written in code for the tests of the
// loader: a DNG with an embedded preview, a JPEG XL picture.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace testsupport
{

// `image` as a JPEG file of quality 95 (Qt's writer; no EXIF block).
QByteArray jpegBytes(const QImage &image);

// `jpeg` with an EXIF block of its own whose orientation tag says `orientation`.
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation);

// What the main IFD of a DNG says of its preview.
struct DngPreview {
    QByteArray data;  // a JPEG file, or 8-bit RGB rows
    bool jpeg = true; // JPEG (compression 7, YCbCr) or uncompressed RGB
    QSize stated;     // the size the IFD states
    quint16 orientation = 1;
};

// A DNG of 96 x 64 raw 8-bit RGGB samples in a sub-IFD, its main IFD the
// preview (libraw reads DNG previews from the IFD tree), or without a
// preview when `preview` has no data (the main IFD is the raw picture then).
QByteArray dng(const DngPreview &preview);

// `image` coded losslessly in the JPEG XL container, to be turned by
// `orientation` (1 to 8); empty when the tests were built without libjxl's
// encoder.
QByteArray jxlBytes(const QImage &image, int orientation = 1);

} // namespace testsupport
