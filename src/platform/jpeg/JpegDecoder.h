#pragma once
// JPEG decoder on libjpeg(-turbo) with the decoder's own reduction to 1/2,
// 1/4 or 1/8 size, so a thumbnail never needs a full-size decode.
//
// Construction reads the header (the full size is known at once); Decode
// then produces a 24-bit QImage (QImage::Format_BGR888). Grayscale, YCbCr,
// CMYK and YCCK pictures are handled. A decoded picture above 100 megapixels
// is refused before any pixel memory is taken, and libjpeg's own working
// memory is capped, so a damaged header cannot make us allocate gigabytes.
// Corrupt or truncated data is an error, not a grey patch; a file whose data
// ends early fails at its first scan line, before the picture is allocated.
//
// Failures throw JpegError (libjpeg's message, or ours for the checks above),
// std::runtime_error when the file cannot be read, or std::bad_alloc when
// memory runs out (for the picture or for libjpeg's own working memory). One decoder per picture
// and thread; it owns its copy of the file image (or the open file) and its
// libjpeg state.
#include "platform/core/Limits.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace platform
{

class JpegDecoder
{
public:
    // Reads the header of the JPEG file image `data`.
    explicit JpegDecoder(QByteArray data);
    // Opens the file at the host path `path` and reads its header; the rest
    // is read while decoding, a piece at a time.
    static JpegDecoder FromFile(const QString &path);

    JpegDecoder(JpegDecoder &&) noexcept;
    JpegDecoder &operator=(JpegDecoder &&) noexcept;
    ~JpegDecoder();

    // The picture's full size as its header states it (as stored, before
    // any orientation).
    int Width() const;
    int Height() const;
    // The orientation its first EXIF block states (1 to 8, see
    // ExifOrientation.h); 1 without one. Decode returns the picture as
    // stored: turning it is the caller's choice (a camera RAW file's preview
    // is turned by the RAW file's own tag instead).
    int Orientation() const;
    // The small JPEG file the camera put in that EXIF block (as stored, its
    // orientation the picture's); empty without one.
    const QByteArray &ExifThumbnail() const;

    // Decodes the picture reduced by 1/scaleDenom (1, 2, 4 or 8; other values
    // are rounded to the next of these). `bestSpeed` picks the fast integer
    // inverse DCT without smooth chroma upsampling; otherwise the accurate
    // DCT with smooth upsampling. Once per decoder.
    QImage Decode(int scaleDenom, bool bestSpeed);

    // The largest decoded picture accepted, in pixels.
    static constexpr long long MaxDecodedPixels = limits::MaxPicturePixels;

private:
    struct State;
    explicit JpegDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> FState;
};

} // namespace platform
