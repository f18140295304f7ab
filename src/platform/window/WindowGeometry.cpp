#include "WindowGeometry.h"

#include <algorithm>

namespace platform
{

QSize WindowGeometry::FrameExtent(const QWidget *window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        return {0, 0};
    const QSize outer = window->frameGeometry().size();
    const QSize inner = window->size();
    return {std::max(0, outer.width() - inner.width()),
            std::max(0, outer.height() - inner.height())};
}

void WindowGeometry::SetOuterBounds(QWidget *window, const QRect &bounds)
{
    window->move(bounds.topLeft());
    SetOuterSize(window, bounds.size());
}

void WindowGeometry::SetOuterSize(QWidget *window, const QSize &size)
{
    const QSize frame = FrameExtent(window);
    window->resize(std::max(1, size.width() - frame.width()),
                   std::max(1, size.height() - frame.height()));
}

} // namespace platform
