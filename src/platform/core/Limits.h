#pragma once
// The bounds every reader of outside files keeps, in one place. A picture or a
// document larger than these is refused before memory is taken: no thumbnail,
// still or sheet needs more, and a damaged or hostile header must not make the
// program allocate gigabytes or read for ever. Each reader checks the bound
// that fits its input (the file's size before reading it, the picture's size
// from its header before decoding it).
#include <QtGlobal>

namespace platform::limits
{

// The largest picture decoded, in pixels (10 000 x 10 000): every decoder,
// the video frame reader and the desktop thumbnailers' output.
inline constexpr qint64 MaxPicturePixels = 100'000'000;

// Compressed pictures read whole into memory before decoding (HEIF/AVIF,
// JPEG XL, WebP).
inline constexpr qint64 MaxCompressedPictureBytes = 256LL * 1024 * 1024;
// JPEG files, and the pictures a window loads (captures, logos, sheets).
inline constexpr qint64 MaxPictureFileBytes = 512LL * 1024 * 1024;
// Small documents read whole: an SVG file, a resource an HTML page names, a
// shared thumbnail cache entry.
inline constexpr qint64 MaxDocumentBytes = 16LL * 1024 * 1024;
// What such a document may grow to once expanded or drawn from: an SVGZ
// unpacked, a metafile, a desktop thumbnailer's output.
inline constexpr qint64 MaxExpandedDocumentBytes = 64LL * 1024 * 1024;
// An e-mail message read for its body.
inline constexpr qint64 MaxMessageBytes = 4LL * 1024 * 1024;

} // namespace platform::limits
