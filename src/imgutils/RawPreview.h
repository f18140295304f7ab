#pragma once
// The preview a camera embedded in its RAW file (CR2, CR3, NEF, ARW, DNG, ORF,
// RW2, RAF), read through libraw. The raw sensor data is never developed: only
// the file's headers and its preview are read. Plain functions; any thread,
// one call per file: the library's objects are made and freed inside it.
#include <QImage>
#include <QSize>
#include <QString>

namespace imgutils
{

// Whether this build reads RAW files (libraw was found when it was built).
bool HaveRawDecoder();

// Decodes the preview embedded in `fileName` (the one libraw picks: the
// largest, where the file holds several), turned upright as the camera held
// it. A JPEG preview is decoded reduced (1/2, 1/4 or 1/8) when that still
// covers its size in a non-empty `box`; `bestSpeed` picks the decoder's fast
// mode. `natural` receives the preview's upright size. A null picture when
// the file is missing, is no RAW file libraw reads, has no preview, states
// one too large, or is damaged. Throws platform::TCancelled when the thread's
// job is cancelled, and the JPEG decoder's errors.
QImage LoadRawPreview(const QString &fileName, QSize box, bool bestSpeed, QSize &natural);

} // namespace imgutils
