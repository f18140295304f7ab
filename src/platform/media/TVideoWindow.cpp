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

namespace platform
{

TVideoWindow::TVideoWindow(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    CreateSurface(OpenGLAvailable());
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
    FSurface->DetachHandle();
}

// The offscreen and minimal platforms cannot host a QOpenGLWidget; the OpenGL
// surface needs all contexts to share (see TGlSurface); elsewhere a context that
// cannot be created also means drawing in software.
bool TVideoWindow::OpenGLAvailable()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
        !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return false;
    QOpenGLContext probe;
    return probe.create();
}

void TVideoWindow::SetPlayer(Player *graph)
{
    if (FPlayer) {
        disconnect(FPlayer, nullptr, this, nullptr);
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
