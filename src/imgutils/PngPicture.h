#pragma once
// PNG pictures through libpng, read row by row and reduced while they are
// read: neither the file nor the picture at full size is ever held, only a
// row and the sums of two rows of the thumbnail (an interlaced picture,
// whose rows come in seven passes, is held at full size until its last pass).
// No side chunk but the palette and the transparent colours is read: text
// chunks, however many and however large they unpack, cost nothing. Plain function; any thread,
// one call per file.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace imgutils
{

// Decodes the PNG picture of `fileName` at `sizeFor(natural)`, where
// `natural` (set here) is the picture's own size; a size that is empty or
// larger than the picture gives the picture at its own size. A picture with
// transparency (an alpha channel or a transparent colour) comes as
// ARGB32_Premultiplied, an opaque one as RGB32; a null picture when the file
// is missing, no PNG, damaged, cut short or larger than `maxPixels`. Throws
// platform::TCancelled when the thread's stop request comes between rows.
QImage LoadPngPicture(const QString &fileName, const std::function<QSize(QSize)> &sizeFor,
                      qint64 maxPixels, QSize &natural);

} // namespace imgutils
