#pragma once
// Metafiles (.wmf, .emf) as pictures: each is converted to SVG by its
// converter library and drawn with Qt SVG. Plain functions; safe on any
// thread, one converter instance per call.
#include "platform/graphics/TColor.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace imgutils
{

// The metafile drawn at its own width and height on a 24-bit picture filled
// with `background`. Throws std::runtime_error when the file cannot be read or
// converted, or its size is empty or above 100 megapixels.
QImage LoadMetafile(const QString &fileName, platform::TColor background);

// The converters on their own: an SVG document, or empty on failure. An EMF
// whose header or record framing does not fit its data is refused before the
// converter sees it.
QByteArray WmfToSvg(const QByteArray &wmf);
QByteArray EmfToSvg(const QByteArray &emf);

} // namespace imgutils
