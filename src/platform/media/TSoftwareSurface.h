#pragma once
// Draws the player's video with mpv's software renderer into a memory picture
// and paints that picture; used where no OpenGL exists (the offscreen platform).
// Frames are rendered when the player announces one, whether or not the widget
// is visible, so playback never waits for painting.
//
// Threading and ownership: UI thread only. Owns its render context; the player's
// update callback (any thread) only posts a queued render call to this widget.
#include "TRenderSurface.h"

#include <QImage>
#include <QWidget>

struct mpv_render_context;

namespace platform
{

class TSoftwareSurface : public QWidget, public TRenderSurface
{
    Q_OBJECT
public:
    explicit TSoftwareSurface(QWidget *parent = nullptr);
    ~TSoftwareSurface() override;

    void AttachHandle(mpv_handle *handle) override;
    void DetachHandle() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void OnUpdate(void *context);
    void RenderFrame();

    mpv_render_context *FContext = nullptr;
    QImage FPicture;
};

} // namespace platform
