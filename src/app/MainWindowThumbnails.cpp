// The capture thumbnails: the image panel's settings on the main window, the
// capture count line, previewing and deleting the selected capture, and the
// mouse wheel.
#include "CapturePreviewWindow.h"
#include "DesignFonts.h"
#include "Handler.h"
#include "MainWindow.h"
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

void MainWindow::setupThumbnails()
{
    imgpanel::TImgPanel &panel = *CapturePanel;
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
    panel.ImgPopupMenu().SetPopupMenu(CaptureMenu);
    panel.SetColor(platform::clWhite);
    // Every reading of the folder, also after the panel's own Trash, paste,
    // drop or rename, rewrites the count line.
    panel.OnChangeFolder = [this](platform::TObject *) { WriteCaptureCount(); };
    panel.OnDblClick = [this](platform::TObject *) {
        RunHandler([this] { CapturePanelDblClick(); });
    };
    panel.OnMouseWheel = [this](platform::TObject *, Qt::KeyboardModifiers, int delta,
                                const QPoint &, bool &) {
        RunHandler([this, delta] { CapturePanelMouseWheel(delta); });
    };
    connect(PreviewCaptureMenu, &QAction::triggered, this,
            Handler(this, &MainWindow::PreviewCaptureMenuClick));
    connect(DeleteCaptureMenu, &QAction::triggered, this,
            Handler(this, &MainWindow::DeleteCaptureMenuClick));
}

void MainWindow::WriteCaptureCount()
{
    CaptureCountLabel->setText(
        tr("上記キャプチャーは、%1 個あります。").arg(CapturePanel->Items().Count()));
}

// Shows the selected capture in the preview window: at its own size when it
// fits the 720 x 540 picture, else reduced to fit it with its aspect kept (an
// HD capture would otherwise show only its top-left part). A failure beeps
// once and leaves the window's picture as it was.
void MainWindow::PreviewCaptureMenuClick()
{
    if (FCompanions.Preview) {
        CapturePreviewWindow &preview = *FCompanions.Preview;
        preview.ShowInFront();
        preview.SetOuterSize(QSize(730, 570));
        preview.Picture->resize(720, 540);
    }
    try {
        imgshare::TPanelItem *item = CapturePanel->SelectedItem();
        if (!item)
            throw std::runtime_error("no capture selected");
        if (!FCompanions.Preview)
            throw std::runtime_error("no preview window");
        FCompanions.Preview->LoadCapture(item->FullPath());
    } catch (const std::exception &) {
        platform::Beep();
    }
}

// Deletes the selected capture's file (a failure is not reported) and lists
// the folder anew.
void MainWindow::DeleteCaptureMenuClick()
{
    imgshare::TPanelItem *item = CapturePanel->SelectedItem();
    if (!item)
        return;
    QFile::remove(item->FullPath());
    CapturePanel->Reload();
    WriteCaptureCount();
}

void MainWindow::CapturePanelDblClick()
{
    PreviewCaptureMenuClick();
}

// One row per wheel event, whatever its size; the event stays unhandled.
void MainWindow::CapturePanelMouseWheel(int WheelDelta)
{
    if (WheelDelta > 0)
        CapturePanel->ScrollRowUp();
    else if (WheelDelta < 0)
        CapturePanel->ScrollRowDown();
}

} // namespace app
