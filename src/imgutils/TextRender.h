#pragma once
// The text renderer: the first lines of a text file typeset into a picture.
// Plain functions; safe on any thread (fonts are used through QImage painting
// only, which Qt allows off the GUI thread).
#include "platform/graphics/TColor.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

namespace imgutils
{

// The start of a text file, at most `maxLines` lines of at most `maxColumn` + 1
// bytes, each line ended by CR LF except the last. Read in chunks of 1024
// bytes: LF ends a line, CR is dropped, a zero byte ends its chunk. Throws
// std::runtime_error when the file cannot be opened.
QByteArray ReadTextLines(const QString &fileName, int maxLines, int maxColumn);

// Typesets the start of `fileName` in `font` and `textColor` into `bitmap`,
// made 2W x 2H (24-bit) and filled with `background`: left aligned from the
// top, tabs widened to tab stops, no wrapping. Returns 0, or 1 when the file
// does not exist, the box is empty or the font has no line height.
int RenderTextFile(const QString &fileName, int width, int height, const QFont &font,
                   platform::TColor textColor, platform::TColor background, QImage &bitmap);

} // namespace imgutils
