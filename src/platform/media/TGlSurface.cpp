#include "TGlSurface.h"

#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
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

TGlSurface::TGlSurface(QWidget *parent) : QOpenGLWidget(parent) {}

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
    QMetaObject::invokeMethod(
        surface, [surface] { surface->RenderFrame(); }, Qt::QueuedConnection);
}

void TGlSurface::AttachHandle(mpv_handle *handle)
{
    DetachHandle();
    auto gl = std::make_unique<QOpenGLContext>();
    gl->setShareContext(QOpenGLContext::globalShareContext());
    auto offscreen = std::make_unique<QOffscreenSurface>();
    offscreen->setFormat(gl->format());
    offscreen->create();
    if (!gl->create() || !gl->makeCurrent(offscreen.get()))
        return;
    mpv_opengl_init_params glInit{GetProcAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&FContext, handle, params) < 0)
        FContext = nullptr;
    gl->doneCurrent();
    if (!FContext)
        return;
    FGl = std::move(gl);
    FOffscreen = std::move(offscreen);
    mpv_render_context_set_update_callback(FContext, OnUpdate, this);
}

void TGlSurface::DetachHandle()
{
    if (!FContext)
        return;
    FGl->makeCurrent(FOffscreen.get());
    mpv_render_context_set_update_callback(FContext, nullptr, nullptr);
    mpv_render_context_free(FContext);
    FContext = nullptr;
    FFbo.reset();
    FGl->doneCurrent();
    FGl.reset();
    FOffscreen.reset();
    update();
}

// Renders the current frame into the framebuffer, then repaints the widget.
void TGlSurface::RenderFrame()
{
    if (!FContext)
        return;
    // Rendered on every update, not only when the player flags a new frame: a
    // frame that waited too long (the UI thread was busy) is no longer flagged
    // but is still the one to show.
    mpv_render_context_update(FContext);
    if (!FGl->makeCurrent(FOffscreen.get()))
        return;
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
    if (!FFbo || FFbo->size() != size)
        FFbo = std::make_unique<QOpenGLFramebufferObject>(size);
    mpv_opengl_fbo fbo{static_cast<int>(FFbo->handle()), size.width(), size.height(), 0};
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(FContext, params);
    // The widget's context reads the texture next; it must be complete by then.
    FGl->functions()->glFinish();
    FGl->doneCurrent();
    update();
}

void TGlSurface::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGlSurface::ReleaseBlitter,
            Qt::DirectConnection);
    FBlitter.create();
}

void TGlSurface::ReleaseBlitter()
{
    if (!FBlitter.isCreated())
        return;
    makeCurrent();
    FBlitter.destroy();
    doneCurrent();
}

void TGlSurface::paintGL()
{
    QOpenGLFunctions *f = context()->functions();
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!FFbo || !FBlitter.isCreated())
        return;
    const QRect viewport(QPoint(0, 0), FFbo->size());
    FBlitter.bind();
    FBlitter.blit(FFbo->texture(), QOpenGLTextureBlitter::targetTransform(viewport, viewport),
                  QOpenGLTextureBlitter::OriginTopLeft);
    FBlitter.release();
}

void TGlSurface::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    RenderFrame();
}

} // namespace platform
