#pragma once
// The video window: shows the graph's video (OpenGL where it exists, mpv's
// software renderer otherwise), goes full screen and back, raises DblClick on a
// double-click, offers its pop-up menu once one was given, and returns the
// current frame as a BMP file image.
//
// Threading and ownership: UI thread only. Owns its drawing surface (a child
// widget that fills it, made when the graph first becomes active: until then
// the window is plain black); does not own the graph or the pop-up menu. Follows the
// graph's handle: attaches the surface when the graph becomes active and frees
// the render context when the graph is about to destroy its handle. When the
// OpenGL surface cannot attach (no GL context or no render context), the window
// replaces it with the software surface for good rather than stay black.
#include "platform/player/Player.h"

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QIODevice;

namespace platform
{

class TRenderSurface;

class TVideoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TVideoWindow(QWidget *parent = nullptr);
    ~TVideoWindow() override;

    void SetPlayer(Player *graph);
    Player *MediaPlayer() const { return FPlayer; }

    // True when the video is drawn with OpenGL; false before the first video
    // (no surface yet), with the software renderer and after OpenGL failed to
    // attach.
    bool UsesOpenGL() const { return FUsesOpenGL; }

    // Full screen: the window leaves its place for a top-level window covering
    // the whole screen, and returns to the same parent, geometry and stacking
    // when switched off. Escape switches it off; FullScreenChanged tells of
    // every switch.
    bool FullScreen() const { return FFullScreen; }
    void SetFullScreen(bool value);

    // Pop-up menu shown on a right click; none until set.
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }
    QMenu *PopupMenu() const { return FPopupMenu; }

    // Writes the current frame as a complete BMP file image (at the video's coded
    // size, or as shown: square pixels) into `stream` and rewinds it; false
    // when there is no frame.
    bool GetCurrentFrame(QIODevice &stream, bool shown = false) const;

signals:
    void DblClick();
    void FullScreenChanged(bool fullScreen);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWidget *SiblingAbove() const;
    static bool OpenGLAvailable();
    static bool EnsureShareContext();
    void CreateSurface(bool openGL);
    void OnHandleCreated();
    void OnHandleDestroying();

    QPointer<Player> FPlayer;
    QPointer<QMenu> FPopupMenu;
    QWidget *FSurfaceWidget = nullptr;
    TRenderSurface *FSurface = nullptr;
    bool FUsesOpenGL = false;
    bool FFullScreen = false;
    QPointer<QWidget> FHomeParent;
    QRect FHomeGeometry;
    // The sibling drawn right above the window before full screen: it goes
    // back under it, so controls lying over the video stay on top.
    QPointer<QWidget> FHomeAbove;
};

} // namespace platform
