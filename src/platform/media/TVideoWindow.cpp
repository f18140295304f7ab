#include "TVideoWindow.h"

#include "TGlSurface.h"
#include "TSoftwareSurface.h"
#include "TWindowManager.h"
#include "platform/player/CurrentFrame.h"
#include "platform/player/Player.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QOpenGLContext>
#include <memory>

// Qt's own setter of its global share context, exported by Qt Gui (the
// public side only reads it: QOpenGLContext::globalShareContext()).
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace platform
{

TVideoWindow::TVideoWindow(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

// The surface is a child widget, owned by this window through Qt's parent link.
void TVideoWindow::CreateSurface(bool openGL)
{
    FUsesOpenGL = openGL;
    if (openGL) {
        auto *gl = new TGlSurface(this);
        FSurfaceWidget = gl;
        FSurface = gl;
    } else {
        auto *sw = new TSoftwareSurface(this);
        FSurfaceWidget = sw;
        FSurface = sw;
    }
    FSurfaceWidget->setGeometry(rect());
}

TVideoWindow::~TVideoWindow()
{
    if (FSurface)
        FSurface->DetachHandle();
}

// The offscreen and minimal platforms cannot host a QOpenGLWidget; elsewhere
// a context that cannot be created also means drawing in software.
bool TVideoWindow::OpenGLAvailable()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return EnsureShareContext();
}

namespace
{

// The share context this window made (none when Qt made one at start).
std::unique_ptr<QOpenGLContext> &madeShareContext()
{
    static std::unique_ptr<QOpenGLContext> context;
    return context;
}

// Runs first in the application object's destructor, while the platform
// that made the context still exists.
void freeShareContext()
{
    qt_gl_set_global_share_context(nullptr);
    madeShareContext().reset();
}

QtMessageHandler previousHandler = nullptr;

// Passes every message on but Qt's note that the attribute below is set late.
void dropLateAttributeNote(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

// The OpenGL surface needs every context to share with Qt's global share
// context (see TGlSurface): the widget's, its window's composition and the
// player's own. Qt makes that context at start when Qt::AA_ShareOpenGLContexts
// is set, which starts the OpenGL driver for every window, one that never
// shows a video too; so the program leaves the attribute unset and this makes
// the context for the first video, before any context that must share with it
// exists (the window's composition is made when the surface joins it).
bool TVideoWindow::EnsureShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    auto context = std::make_unique<QOpenGLContext>();
    if (!context->create())
        return false;
    qt_gl_set_global_share_context(context.get());
    madeShareContext() = std::move(context);
    qAddPostRoutine(freeShareContext);
    // Qt also reads the attribute at run time: with it a QOpenGLWidget that
    // moves to another window (full screen) keeps its context and the
    // window's composition draws the video through the shared context
    // without copies (half the capture time of a 1080p video, measured).
    // Setting it now is what it means; Qt's note that it is late is dropped.
    previousHandler = qInstallMessageHandler(dropLateAttributeNote);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previousHandler);
    return true;
}

void TVideoWindow::SetPlayer(Player *graph)
{
    if (FPlayer) {
        disconnect(FPlayer, nullptr, this, nullptr);
        if (FSurface)
            FSurface->DetachHandle();
    }
    FPlayer = graph;
    if (!graph)
        return;
    connect(graph, &Player::HandleCreated, this, &TVideoWindow::OnHandleCreated);
    connect(graph, &Player::HandleDestroying, this, &TVideoWindow::OnHandleDestroying);
    if (graph->Active())
        OnHandleCreated();
}

void TVideoWindow::OnHandleCreated()
{
    // The surface is made for the first video, not with the window: OpenGL's
    // start (driver, contexts, the window's composition) is most of a start-up
    // without video, and a window that never plays one never pays it.
    if (!FSurface) {
        CreateSurface(OpenGLAvailable());
        FSurfaceWidget->show();
    }
    if (FSurface->AttachHandle(FPlayer->Handle()) || !FUsesOpenGL)
        return;
    // OpenGL could not draw this video: the software renderer draws it instead.
    QWidget *failed = FSurfaceWidget;
    failed->hide();
    failed->deleteLater();
    CreateSurface(false);
    FSurfaceWidget->show();
    if (!FSurface->AttachHandle(FPlayer->Handle()))
        qWarning("The video window has no renderer for the player");
}

void TVideoWindow::OnHandleDestroying()
{
    if (FSurface)
        FSurface->DetachHandle();
}

// Full screen covers the whole screen the window is on: through the window
// manager's full-screen state where it has one, else (no window manager, or
// one without that state) as an undecorated window of the screen's size
// above all others. Leaving puts the window back exactly where it was.
void TVideoWindow::SetFullScreen(bool value)
{
    if (value == FFullScreen)
        return;
    FFullScreen = value;
    if (value) {
        FHomeParent = parentWidget();
        FHomeGeometry = geometry();
        FHomeAbove = SiblingAbove();
        const QRect area = (FHomeParent ? FHomeParent->screen() : screen())->geometry();
        if (TWindowManager::HandlesFullScreen()) {
            setParent(nullptr, Qt::Window);
            setGeometry(area); // the window manager takes the screen the window lies on
            showFullScreen();
        } else {
            setParent(nullptr,
                      Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            setGeometry(area);
            show();
        }
        raise();
        activateWindow();
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setParent(FHomeParent, Qt::Widget);
        setGeometry(FHomeGeometry);
        if (FHomeAbove && FHomeAbove->parentWidget() == FHomeParent)
            stackUnder(FHomeAbove);
        show();
        if (FHomeParent)
            FHomeParent->window()->activateWindow();
    }
    emit FullScreenChanged(value);
}

QWidget *TVideoWindow::SiblingAbove() const
{
    // Children are stacked in the order of the parent's child list, the last on top.
    if (!parentWidget())
        return nullptr;
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) + 1; i > 0 && i < siblings.size(); ++i) {
        if (auto *widget = qobject_cast<QWidget *>(siblings[i]); widget && !widget->isWindow())
            return widget;
    }
    return nullptr;
}

bool TVideoWindow::GetCurrentFrame(QIODevice &stream, bool shown) const
{
    // The player may still hold the last picture of a file that was unloaded
    // or failed to open; only an open file has a current frame.
    return FPlayer && FPlayer->HasMedia() && CurrentFrame::Write(FPlayer->Handle(), stream, shown);
}

void TVideoWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FSurfaceWidget)
        FSurfaceWidget->setGeometry(rect());
}

void TVideoWindow::keyPressEvent(QKeyEvent *event)
{
    if (FFullScreen && event->key() == Qt::Key_Escape) {
        event->accept();
        SetFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TVideoWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit DblClick();
}

void TVideoWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (!FPopupMenu) {
        event->ignore();
        return;
    }
    event->accept();
    FPopupMenu->popup(event->globalPos());
}

} // namespace platform
