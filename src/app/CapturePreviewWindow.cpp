/*
 * Shows one capture inside a scroll area that fills the window. LoadCapture fits the capture to
 * the size Picture has at that moment, so the caller must size Picture before loading; a later
 * resize does not scale the capture again.
 */
#include "CapturePreviewWindow.h"

#include "DesignFonts.h"
#include "FormBuild.h"
#include "platform/widgets/Image.h"
#include "platform/window/WindowGeometry.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace app
{

CapturePreviewWindow::CapturePreviewWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("capviw"));
    setWindowTitle(tr("Preview"));
    setFont(PGothic(12));

    ScrollBox = Named(new QScrollArea(this), "ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // Picture keeps the size its user gives it, and scroll bars appear when it exceeds the visible
    // area.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox->setAccessibleName(windowTitle());

    Picture = Named(new platform::TImage, "Image1");
    Picture->SetStretch(false);
    Picture->setAccessibleName(tr("キャプチャー"));
    ScrollBox->setWidget(Picture); // the scroll area owns the control from here

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);

    platform::WindowGeometry::SetOuterBounds(this, QRect(kPosition, kFirstOuterSize));
}

void CapturePreviewWindow::SetOuterSize(const QSize &size)
{
    platform::WindowGeometry::SetOuterSize(this, size);
}

void CapturePreviewWindow::ShowInFront()
{
    show();
    // show alone does not bring forward a window that is already visible.
    raise();
    activateWindow();
}

void CapturePreviewWindow::LoadCapture(const QString &hostPath)
{
    Picture->LoadFromFile(hostPath);
    const QImage picture = Picture->Picture();
    const QSize area = Picture->size();
    // One side being too large is enough: with a 640 x 480 control, a 1280 x 720 capture becomes
    // 640 x 360. Smaller captures are not enlarged.
    if (picture.width() > area.width() || picture.height() > area.height())
        Picture->SetPicture(picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace app
