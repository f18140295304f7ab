#pragma once
// Places top-level windows by their outer bounds (frame included), the way
// the program's windows give their positions and sizes. The frame's size is
// known only once the window system has decorated the window; until then the
// outer size is taken as the widget's own size, and the size (and the smallest
// outer size) is applied again as an outer size as soon as the frame becomes
// known (once; a size the user gives the window afterwards stays). User-interface thread only.
#include <QRect>
#include <QSize>
#include <QWidget>

namespace platform
{

class WindowGeometry
{
public:
    // Moves the window's outer top-left corner to `bounds.topLeft()` and sizes
    // it so that its outer size is `bounds.size()`.
    static void SetOuterBounds(QWidget *window, const QRect &bounds);

    // Sizes the window so that its outer size is `size`; the position stays.
    static void SetOuterSize(QWidget *window, const QSize &size);

    // Gives the window `size` as its smallest outer size; the user cannot
    // shrink it below that. Applied again once the frame is known.
    static void SetOuterMinimumSize(QWidget *window, const QSize &size);

    // Width and height the frame adds to the widget's own size.
    static QSize FrameExtent(const QWidget *window);
};

} // namespace platform
