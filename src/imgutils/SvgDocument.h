#pragma once
// SVG drawings made safe to render: the document is read whole (inflated
// first when it is gzip-compressed, as SVGZ files are), and rewritten without
// anything that would make the renderer read outside the file: references to
// other files or addresses (href values other than "#id" and "data:"), style
// sheets named by processing instructions, and entity declarations (a
// document declaring entities is refused, so that nested entities cannot
// expand without bound). Drawings that would make the renderer draw more than
// a bound of elements (<use> references multiply them) or nest deeper than a
// bound (the renderer recurses) are refused. Plain functions; any thread.
#include <QByteArray>
#include <QString>

namespace imgutils
{

// The self-contained document of the SVG or SVGZ file `fileName`; empty when
// the file is missing, too large (compressed or inflated), damaged,
// declares entities, or asks for too much drawing.
QByteArray ReadSelfContainedSvg(const QString &fileName);

// The same for a document already in memory (gzip-compressed or not).
QByteArray SelfContainedSvg(const QByteArray &data);

} // namespace imgutils
