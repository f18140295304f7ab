#pragma once
// The primary picture of a HEIF file (HEIC photos, AVIF pictures) through
// libheif and the decoders Debian builds it with. Plain function; any thread,
// one call per file: the library's objects are made and freed inside it.
#include <QImage>
#include <QSize>
#include <QString>

namespace imgutils
{

// Decodes the primary picture of `fileName` turned upright as its
// transformations say (rotation, mirror, crop). With a non-empty `box`, the
// smallest embedded thumbnail that still covers the picture's size in the box
// is decoded instead, when there is one. `natural` receives the primary
// picture's size. A null picture when the file is missing, too large, damaged
// or of a coding no decoder here reads.
QImage LoadHeifPicture(const QString &fileName, QSize box, QSize &natural);

} // namespace imgutils
