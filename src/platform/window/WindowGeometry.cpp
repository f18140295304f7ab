#include "WindowGeometry.h"

#include <QEvent>
#include <algorithm>
#include <memory>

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

namespace
{

// Applies an outer size again once the window's frame is known: the window
// manager decorates a window only after it was shown, and reports the frame
// with a move or resize of the window.
class TOuterSizeKeeper : public QObject
{
public:
    TOuterSizeKeeper(QWidget *window, QSize size) : QObject(window), FWindow(window), FSize(size)
    {
        window->installEventFilter(this);
    }
    void SetSize(QSize size) { FSize = size; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FWindow &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show) &&
            !WindowGeometry::FrameExtent(FWindow).isNull()) {
            FWindow->removeEventFilter(this);
            const QSize frame = WindowGeometry::FrameExtent(FWindow);
            FWindow->resize(std::max(1, FSize.width() - frame.width()),
                            std::max(1, FSize.height() - frame.height()));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *FWindow;
    QSize FSize;
};

} // namespace

void WindowGeometry::SetOuterSize(QWidget *window, const QSize &size)
{
    const QSize frame = FrameExtent(window);
    window->resize(std::max(1, size.width() - frame.width()),
                   std::max(1, size.height() - frame.height()));
    if (!frame.isNull() || !window->isWindow())
        return;
    // The frame is not known yet: apply the size again when it is.
    for (QObject *child : window->children()) {
        if (auto *keeper = dynamic_cast<TOuterSizeKeeper *>(child)) {
            keeper->SetSize(size);
            return;
        }
    }
    std::make_unique<TOuterSizeKeeper>(window, size).release(); // the window owns it
}

} // namespace platform
