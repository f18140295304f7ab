/*
 * Holds a single picture control in a scrolling top-level window. The window's size and the
 * control's size are set separately: the first decides how much is visible, the second how large a
 * capture may be drawn. Image1 therefore needs its size before LoadCapture runs.
 */
#include "Capviw.h"

#include "DesignFonts.h"
#include "FormBuild.h"
#include "platform/widgets/Image.h"
#include "platform/window/WindowGeometry.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace app
{

Tcapviw::Tcapviw(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("capviw"));
    setWindowTitle(tr("Preview"));
    setFont(PGothic(12));

    ScrollBox = Named(new QScrollArea(this), "ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // Otherwise the scroll area would stretch the control to its own size and override the size
    // set for it.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox->setAccessibleName(windowTitle());

    Image1 = Named(new platform::TImage, "Image1");
    Image1->SetStretch(false);
    Image1->setAccessibleName(tr("キャプチャー"));
    ScrollBox->setWidget(Image1); // the scroll area owns the control from here

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);

    platform::WindowGeometry::SetOuterBounds(this, QRect(kPosition, kFirstOuterSize));
}

void Tcapviw::SetOuterSize(const QSize &size)
{
    platform::WindowGeometry::SetOuterSize(this, size);
}

void Tcapviw::ShowInFront()
{
    show();
    // Needed when the window is already open behind others, where show changes nothing.
    raise();
    activateWindow();
}

void Tcapviw::LoadCapture(const QString &hostPath)
{
    Image1->LoadFromFile(hostPath);
    const QImage picture = Image1->Picture();
    const QSize area = Image1->size();
    // Compares both sides and scales by the tighter one: 720 x 480 in a 360 x 360 control becomes
    // 360 x 240. If loading throws, this step is not reached.
    if (picture.width() > area.width() || picture.height() > area.height())
        Image1->SetPicture(picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace app
