// TCustomImgPanel: following the device pixel ratio of the screen the panel
// is shown on (a window moved to a screen of another scale, or its screen's
// scale changed).
#include "imgpanel/CustomImgPanel.h"

#include "imgshare/PanelItems.h"
#include "imgshare/ThumbnailWorkerPool.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace imgpanel
{

bool TCustomImgPanel::AdoptScale()
{
    const double scale = FClient->devicePixelRatioF();
    if (scale == FScale)
        return false;
    FScale = scale;
    ForgetScaledPictures();
    return true;
}

void TCustomImgPanel::ForgetScaledPictures()
{
    // A job that runs now renders for the old ratio: its result is dropped,
    // and painting the cells asks for the pictures again.
    FThumbnailWorkers->StopWork();
    FIconCache.Clear();
    const int first = std::max(FGrid.TopIndex(), 0);
    const int last = first + FGrid.VisibleCount() - 1;
    for (int i = 0; i < FItems->Count(); ++i) {
        TPanelItem &item = *FItems->Item(i);
        if (item.Bitmap().isNull() || item.Bitmap().devicePixelRatio() == FScale)
            continue;
        item.SetThumbnailDone(false);
        // A cell out of view has nothing to show meanwhile: its picture goes
        // now, so that no memory is held outside the thumbnail budget.
        if (i < first || i > last) {
            item.SetBitmap(QImage());
            item.SetBitmapShared(false);
        }
    }
}

void TCustomImgPanel::DevicePixelRatioChanged()
{
    if (!FWindowCreated || FClient->devicePixelRatioF() == FScale)
        return;
    Relayout(FClient->width(), FClient->height());
    Invalidate(FClient->rect());
}

void TCustomImgPanel::WatchScreen()
{
    const QWidget *top = window();
    QScreen *screen = top && top->windowHandle() ? top->windowHandle()->screen() : nullptr;
    for (QMetaObject::Connection &connection : FScreenDpi)
        disconnect(connection);
    if (!screen)
        return;
    // Qt may still be taking the new scale over when the screen reports it:
    // the panel looks at its ratio once that is done.
    const auto follow = [this] { DevicePixelRatioChanged(); };
    FScreenDpi[0] =
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, follow, Qt::QueuedConnection);
    FScreenDpi[1] =
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, follow, Qt::QueuedConnection);
}

} // namespace imgpanel
