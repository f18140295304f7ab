#pragma once
// Draws the player's video with mpv's software renderer into a memory picture
// and paints that picture; used where no OpenGL exists (the offscreen platform).
// Frames are rendered when the player announces one, whether or not the widget
// is visible, so playback never waits for painting; each rendered frame is
// reported to the player as shown.
//
// Threading and ownership: UI thread only. Owns its render context; the player's
// update callback (any thread) only marks the surface dirty and, when it was
// clean, posts one queued render call, so a burst of requests renders once.
#include "TRenderSurface.h"

#include <QImage>
#include <QWidget>
#include <atomic>

struct mpv_render_context;

namespace platform
{

class TSoftwareSurface : public QWidget, public TRenderSurface
{
    Q_OBJECT
public:
    explicit TSoftwareSurface(QWidget *parent = nullptr);
    ~TSoftwareSurface() override;

    bool AttachHandle(mpv_handle *handle) override;
    void DetachHandle() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void OnUpdate(void *context);
    void RenderFrame();

    mpv_render_context *FContext = nullptr;
    QImage FPicture;
    std::atomic<bool> FDirty{false};
};

} // namespace platform
