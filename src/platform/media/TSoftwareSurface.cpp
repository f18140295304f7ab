#include "TSoftwareSurface.h"
#include "platform/player/MpvLibrary.h"

#include <QMetaObject>
#include <QPainter>
#include <mpv/render.h>

namespace platform
{

TSoftwareSurface::TSoftwareSurface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TSoftwareSurface::~TSoftwareSurface()
{
    DetachHandle();
}

void TSoftwareSurface::OnUpdate(void *context)
{
    auto *surface = static_cast<TSoftwareSurface *>(context);
    if (surface->FDirty.exchange(true))
        return; // a render is already on its way
    QMetaObject::invokeMethod(
        surface, [surface] { surface->RenderFrame(); }, Qt::QueuedConnection);
}

bool TSoftwareSurface::AttachHandle(mpv_handle *handle)
{
    DetachHandle();
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (Mpv().mpv_render_context_create(&FContext, handle, params) < 0) {
        FContext = nullptr;
        return false;
    }
    Mpv().mpv_render_context_set_update_callback(FContext, OnUpdate, this);
    return true;
}

void TSoftwareSurface::DetachHandle()
{
    if (!FContext)
        return;
    Mpv().mpv_render_context_set_update_callback(FContext, nullptr, nullptr);
    Mpv().mpv_render_context_free(FContext);
    FContext = nullptr;
    FPicture = QImage();
    update();
}

// Renders the current frame into the picture and repaints the widget.
void TSoftwareSurface::RenderFrame()
{
    FDirty = false;
    if (!FContext)
        return;
    // Rendered on every update, not only when the player flags a new frame: a
    // frame that waited too long (the UI thread was busy) is no longer flagged
    // but is still the one to show.
    Mpv().mpv_render_context_update(FContext);
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (FPicture.size() != size)
        FPicture = QImage(size, QImage::Format_RGB32);
    int surfaceSize[2] = {size.width(), size.height()};
    char format[] = "bgr0"; // Format_RGB32 in memory on a little-endian machine
    size_t stride = static_cast<size_t>(FPicture.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, surfaceSize},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, FPicture.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (Mpv().mpv_render_context_render(FContext, params) >= 0)
        Mpv().mpv_render_context_report_swap(FContext);
    update();
}

void TSoftwareSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FPicture.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, FPicture);
}

void TSoftwareSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RenderFrame();
}

} // namespace platform
