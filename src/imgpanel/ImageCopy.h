#pragma once
// Unscaled block copies between 24-bit pictures, as the panel's painting does
// them: only the source's own pixels, and only inside a clip rectangle of the
// target. Same-format pictures are copied row by row; others go through a
// painter. Pure functions; any thread.
#include <QImage>
#include <QPoint>
#include <QRect>

namespace imgpanel
{

// Copies `source` with its left-top at `at` in `target`, writing only inside `clip`.
void CopyImage(QImage &target, QPoint at, const QImage &source, const QRect &clip);

// Copies the rectangle `from` of `image` to `to` inside the same picture (the
// two areas must not overlap).
void CopyRect(QImage &image, const QRect &from, QPoint to);

} // namespace imgpanel
