#include "WindowGeometry.h"

#include <QEvent>
#include <algorithm>
#include <memory>
#include <optional>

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

// The inner size that gives the outer size `size` with a frame of `frame`.
QSize InnerSize(QSize size, QSize frame)
{
    return {std::max(1, size.width() - frame.width()), std::max(1, size.height() - frame.height())};
}

// Applies an outer size and an outer minimum size again once the window's
// frame is known: the window manager decorates a window only after it was
// shown, and reports the frame with a move or resize of the window.
class TOuterSizeKeeper : public QObject
{
public:
    explicit TOuterSizeKeeper(QWidget *window) : QObject(window), FWindow(window)
    {
        window->installEventFilter(this);
    }
    // The keeper of `window`, made on first use (the window owns it).
    static TOuterSizeKeeper &Of(QWidget *window)
    {
        for (QObject *child : window->children()) {
            if (auto *keeper = dynamic_cast<TOuterSizeKeeper *>(child))
                return *keeper;
        }
        return *std::make_unique<TOuterSizeKeeper>(window).release();
    }
    void SetSize(QSize size) { FSize = size; }
    void SetMinimum(QSize size) { FMinimum = size; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FWindow &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show) &&
            !WindowGeometry::FrameExtent(FWindow).isNull()) {
            FWindow->removeEventFilter(this);
            const QSize frame = WindowGeometry::FrameExtent(FWindow);
            // The minimum first, so that it never holds the outer size back.
            if (FMinimum)
                FWindow->setMinimumSize(InnerSize(*FMinimum, frame));
            if (FSize)
                FWindow->resize(InnerSize(*FSize, frame));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *FWindow;
    std::optional<QSize> FSize;
    std::optional<QSize> FMinimum;
};

} // namespace

void WindowGeometry::SetOuterSize(QWidget *window, const QSize &size)
{
    const QSize frame = FrameExtent(window);
    window->resize(InnerSize(size, frame));
    // The frame is not known yet: apply the size again when it is.
    if (frame.isNull() && window->isWindow())
        TOuterSizeKeeper::Of(window).SetSize(size);
}

void WindowGeometry::SetOuterMinimumSize(QWidget *window, const QSize &size)
{
    const QSize frame = FrameExtent(window);
    window->setMinimumSize(InnerSize(size, frame));
    if (frame.isNull() && window->isWindow())
        TOuterSizeKeeper::Of(window).SetMinimum(size);
}

} // namespace platform
