#include "TGlSurface.h"
#include "platform/player/MpvLibrary.h"

#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace platform
{

namespace
{

void *GetProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

TGlSurface::TGlSurface(QWidget *parent) : QOpenGLWidget(parent)
{
    connect(this, &QOpenGLWidget::frameSwapped, this, &TGlSurface::ReportSwap);
}

TGlSurface::~TGlSurface()
{
    // The widget's context outlives this part of the object; its end must not call back.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    ReleaseBlitter();
    DetachHandle();
}

void TGlSurface::OnUpdate(void *context)
{
    auto *surface = static_cast<TGlSurface *>(context);
    if (surface->FDirty.exchange(true))
        return; // a render is already on its way
    QMetaObject::invokeMethod(
        surface, [surface] { surface->RenderFrame(); }, Qt::QueuedConnection);
}

bool TGlSurface::AttachHandle(mpv_handle *handle)
{
    DetachHandle();
    auto gl = std::make_unique<QOpenGLContext>();
    gl->setShareContext(QOpenGLContext::globalShareContext());
    auto offscreen = std::make_unique<QOffscreenSurface>();
    offscreen->setFormat(gl->format());
    offscreen->create();
    if (!gl->create() || !gl->makeCurrent(offscreen.get()))
        return false;
    mpv_opengl_init_params glInit{GetProcAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (Mpv().mpv_render_context_create(&FContext, handle, params) < 0)
        FContext = nullptr;
    gl->doneCurrent();
    if (!FContext)
        return false;
    FGl = std::move(gl);
    FOffscreen = std::move(offscreen);
    Mpv().mpv_render_context_set_update_callback(FContext, OnUpdate, this);
    return true;
}

void TGlSurface::DetachHandle()
{
    if (!FContext)
        return;
    FGl->makeCurrent(FOffscreen.get());
    Mpv().mpv_render_context_set_update_callback(FContext, nullptr, nullptr);
    Mpv().mpv_render_context_free(FContext);
    FContext = nullptr;
    DeleteFence();
    FFbo.reset();
    FGl->doneCurrent();
    FGl.reset();
    FOffscreen.reset();
    update();
}

// Renders the current frame into the framebuffer, then asks for one repaint.
void TGlSurface::RenderFrame()
{
    FDirty = false;
    if (!FContext)
        return;
    // Rendered on every update, not only when the player flags a new frame: a
    // frame that waited too long (the UI thread was busy) is no longer flagged
    // but is still the one to show.
    Mpv().mpv_render_context_update(FContext);
    if (!FGl->makeCurrent(FOffscreen.get()))
        return;
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
    if (!FFbo || FFbo->size() != size)
        FFbo = std::make_unique<QOpenGLFramebufferObject>(size);
    mpv_opengl_fbo fbo{static_cast<int>(FFbo->handle()), size.width(), size.height(), 0};
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    Mpv().mpv_render_context_render(FContext, params);
    // The widget's context reads the texture next; it waits for this fence on
    // the GPU. Without fences (an old context) the texture is finished here.
    DeleteFence();
    const auto version = FGl->format().version();
    if (FGl->isOpenGLES()
            ? version >= qMakePair(3, 0)
            : version >= qMakePair(3, 2) || FGl->hasExtension(QByteArrayLiteral("GL_ARB_sync")))
        FFence = FGl->extraFunctions()->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (FFence)
        FGl->functions()->glFlush();
    else
        FGl->functions()->glFinish();
    FGl->doneCurrent();
    update();
}

// Called with the player's context current or none at all; a fence belongs to
// the share group, so either context may delete it.
void TGlSurface::DeleteFence()
{
    if (!FFence)
        return;
    if (QOpenGLContext *current = QOpenGLContext::currentContext())
        current->extraFunctions()->glDeleteSync(FFence);
    FFence = nullptr;
}

void TGlSurface::ReportSwap()
{
    if (FContext && FFrameDrawn)
        Mpv().mpv_render_context_report_swap(FContext);
    FFrameDrawn = false;
}

// Runs for each context the widget gets: a move to another top-level window
// (full screen and back) replaces it.
void TGlSurface::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGlSurface::ReleaseBlitter,
            Qt::DirectConnection);
    FBlitter = std::make_unique<QOpenGLTextureBlitter>();
    if (!FBlitter->create())
        FBlitter.reset();
}

// The blitter's objects belong to the context about to go: they are freed
// with that context current (on its own surface, which outlives it; the
// widget's makeCurrent no longer works at that point).
void TGlSurface::ReleaseBlitter()
{
    if (!FBlitter)
        return;
    QOpenGLContext *going = context();
    if (going && going->surface() && going->makeCurrent(going->surface())) {
        FBlitter->destroy();
        going->doneCurrent();
    }
    FBlitter.reset();
}

void TGlSurface::paintGL()
{
    QOpenGLFunctions *f = context()->functions();
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!FFbo || !FBlitter)
        return;
    if (FFence)
        context()->extraFunctions()->glWaitSync(FFence, 0, GL_TIMEOUT_IGNORED);
    const QRect viewport(QPoint(0, 0), FFbo->size());
    FBlitter->bind();
    FBlitter->blit(FFbo->texture(), QOpenGLTextureBlitter::targetTransform(viewport, viewport),
                   QOpenGLTextureBlitter::OriginTopLeft);
    FBlitter->release();
    FFrameDrawn = FContext != nullptr;
}

void TGlSurface::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    RenderFrame();
}

} // namespace platform
