// The capture thumbnails: the image panel's settings on the main window, the
// capture count line, previewing and deleting the selected capture, and the
// mouse wheel.
#include "Capviw.h"
#include "DesignFonts.h"
#include "FormVantor.h"
#include "Handler.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/DispTypes.h"
#include "imgshare/FrameStyle.h"
#include "imgshare/ImgPopupMenu.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/SmallIcon.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"
#include "platform/sound/Beep.h"
#include "platform/widgets/Image.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <stdexcept>

namespace app
{

void TFormVantor::setupThumbnails()
{
    imgpanel::TImgPanel &panel = *ImgPanel1;
    panel.ShellChangeNotification().SetNotifyTypes(0); // the folder is not watched
    panel.View().DispTypes().SetExt(QStringLiteral("*.bmp"));
    panel.View().IconSpacing().SetX(2);
    panel.View().IconSpacing().SetY(2);
    imgshare::TViewImage &image = panel.ViewImage();
    image.ImgUtil().SetFont(PGothic(16));
    image.ImgUtil().SetGetType(imgutils::igtPreview);
    image.SetImageWidth(70);
    image.SetImageHeight(51);
    image.SetDispImage(imgutils::DispImageBit(imgutils::iitBmp));
    image.Frame().SetColor(platform::clInactiveBorder);
    image.Frame().SetWidth(1);
    image.SelectFrame().SetColor(platform::clHighlight);
    image.SelectFrame().SetWidth(3);
    image.SmallIcon().SetIconPos(imgshare::iipNone);
    panel.ImgPopupMenu().SetShellMenuPos(2);
    panel.ImgPopupMenu().SetPopupMenu(PopupMenu1);
    panel.SetColor(platform::clWhite);
    // Every reading of the folder, also after the panel's own Trash, paste,
    // drop or rename, rewrites the count line.
    panel.OnChangeFolder = [this](platform::TObject *) { WriteCaptureCount(); };
    panel.OnDblClick = [this](platform::TObject *) { RunHandler([this] { ImgPanel1DblClick(); }); };
    panel.OnMouseWheel = [this](platform::TObject *, Qt::KeyboardModifiers, int delta,
                                const QPoint &, bool &) {
        RunHandler([this, delta] { ImgPanel1MouseWheel(delta); });
    };
    connect(N1, &QAction::triggered, this, Handler(this, &TFormVantor::N1Click));
    connect(N2, &QAction::triggered, this, Handler(this, &TFormVantor::N2Click));
}

void TFormVantor::WriteCaptureCount()
{
    Label1->setText(tr("上記キャプチャーは、%1 個あります。").arg(ImgPanel1->Items().Count()));
}

// Shows the selected capture in the preview window: at its own size when it
// fits the 720 x 540 picture, else reduced to fit it with its aspect kept (an
// HD capture would otherwise show only its top-left part). A failure beeps
// once and leaves the window's picture as it was.
void TFormVantor::N1Click()
{
    if (FCompanions.capviw) {
        Tcapviw &preview = *FCompanions.capviw;
        preview.ShowInFront();
        preview.SetOuterSize(QSize(730, 570));
        preview.Image1->resize(720, 540);
    }
    try {
        imgshare::TPanelItem *item = ImgPanel1->SelectedItem();
        if (!item)
            throw std::runtime_error("no capture selected");
        if (!FCompanions.capviw)
            throw std::runtime_error("no preview window");
        FCompanions.capviw->LoadCapture(item->FullPath());
    } catch (const std::exception &) {
        platform::Beep();
    }
}

// Deletes the selected capture's file (a failure is not reported) and lists
// the folder anew.
void TFormVantor::N2Click()
{
    imgshare::TPanelItem *item = ImgPanel1->SelectedItem();
    if (!item)
        return;
    QFile::remove(item->FullPath());
    ImgPanel1->Reload();
    WriteCaptureCount();
}

void TFormVantor::ImgPanel1DblClick()
{
    N1Click();
}

// One row per wheel event, whatever its size; the event stays unhandled.
void TFormVantor::ImgPanel1MouseWheel(int WheelDelta)
{
    if (WheelDelta > 0)
        ImgPanel1->ScrollRowUp();
    else if (WheelDelta < 0)
        ImgPanel1->ScrollRowDown();
}

} // namespace app
