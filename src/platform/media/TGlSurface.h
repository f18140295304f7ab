#pragma once
// Draws the player's video with mpv's OpenGL render API and shows it in a
// QOpenGLWidget.
//
// The player renders into a framebuffer of a GL context of our own (on an
// offscreen surface) that lives as long as the handle is attached; the widget
// only draws that framebuffer's texture. A QOpenGLWidget loses its context
// whenever it moves to another top-level window (full screen and back), and a
// render context cannot survive that without the player dropping the video, so
// the render context never lives in the widget's context. The texture is seen
// by both contexts because all contexts share Qt's global share context
// (TVideoWindow makes it before it makes this surface).
//
// Drawing is coalesced: the player's update callback (any thread) only marks
// the surface dirty and, when it was clean, posts one queued render call; the
// render ends with a fence that the widget's context waits for on the GPU
// before it reads the texture, so the UI thread never waits for the GPU. Each
// frame the widget has put on screen is reported to the player as a swap.
// AttachHandle fails (and the video window draws in software instead) when the
// GL context or the render context cannot be created.
//
// Threading and ownership: UI thread only. Owns its GL context, offscreen
// surface, framebuffer, fence and render context.
#include "TRenderSurface.h"

#include <QOpenGLTextureBlitter>
#include <QOpenGLWidget>
#include <atomic>
#include <memory>
#include <qopenglext.h>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
struct mpv_render_context;

namespace platform
{

class TGlSurface : public QOpenGLWidget, public TRenderSurface
{
    Q_OBJECT
public:
    explicit TGlSurface(QWidget *parent = nullptr);
    ~TGlSurface() override;

    bool AttachHandle(mpv_handle *handle) override;
    void DetachHandle() override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void OnUpdate(void *context);
    void RenderFrame();
    void ReleaseBlitter();
    void ReportSwap();
    void DeleteFence();

    std::unique_ptr<QOpenGLContext> FGl;
    std::unique_ptr<QOffscreenSurface> FOffscreen;
    std::unique_ptr<QOpenGLFramebufferObject> FFbo;
    mpv_render_context *FContext = nullptr;
    std::unique_ptr<QOpenGLTextureBlitter> FBlitter; // of the widget's current context
    std::atomic<bool> FDirty{false};
    // Set by the render in the player's context, waited for by paintGL.
    GLsync FFence = nullptr;
    // A frame was drawn by paintGL and waits for its swap to be reported.
    bool FFrameDrawn = false;
};

} // namespace platform
