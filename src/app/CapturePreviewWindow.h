#pragma once
// CapturePreviewWindow: the preview window. It holds one picture control, Picture, at the
// top-left corner, drawing its picture at its own size and clipped to the
// control (a capture larger than the control is reduced to fit it first); the window scrolls when
// the control is larger than its client area. Each use sets the window's outer size and the
// control's size and loads a picture; the window keeps them while hidden. Created once at start and
// owned by TAppForms; user-interface thread only.
#include <QSize>
#include <QString>
#include <QWidget>

class QScrollArea;

namespace platform
{
class TImage;
}

namespace app
{

class CapturePreviewWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QPoint kPosition{110, 45};
    static constexpr QSize kFirstOuterSize{628, 640};

    explicit CapturePreviewWindow(QWidget *parent = nullptr);

    QScrollArea *ScrollBox = nullptr;
    platform::TImage *Picture = nullptr;

    // Sets the window's outer size (frame included).
    void SetOuterSize(const QSize &size);
    // Shows the window, also when it was open behind another one: raised
    // above the other windows and activated.
    void ShowInFront();

    // Loads a capture into Picture. A capture larger than Picture is reduced to
    // fit it, keeping its aspect, so the whole frame shows; one that fits keeps
    // its own size. Throws as TImage::LoadFromFile does, keeping the picture.
    void LoadCapture(const QString &hostPath);
};

} // namespace app
