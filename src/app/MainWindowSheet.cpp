// The contact sheet handlers of the main window: "一覧作成" builds the sheet
// and shows it in the side image, a double-click on the side image previews
// it, and "Save" writes the side image's sheet under a chosen name.
#include "CapturePreviewWindow.h"
#include "Handler.h"
#include "LogoDialog.h"
#include "MainWindow.h"
#include "platform/drives/DriveMap.h"
#include "platform/graphics/TColor.h"
#include "platform/sound/Beep.h"
#include "platform/widgets/Image.h"
#include "sheet/WorkingFiles.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

namespace app
{

namespace
{

QString sheetHostPath()
{
    return platform::DriveMap::toHost(sheet::working::SheetFile());
}

// Loads the sheet file into `image`; one beep when it cannot be loaded.
bool loadSheetOrBeep(platform::TImage *image)
{
    try {
        image->LoadFromFile(sheetHostPath());
        return true;
    } catch (...) {
        platform::Beep();
        return false;
    }
}

} // namespace

void MainWindow::wireContactSheet()
{
    SaveSheetDialog.Filter = tr("JPEGファイル (*.jpg)|*.jpg");
    SaveSheetDialog.DefaultExt = QStringLiteral("*.jpg");
    connect(MakeSheetButton, &QPushButton::clicked, this,
            Handler(this, &MainWindow::MakeSheetButtonClick));
    connect(SheetPicture, &platform::TImage::DblClick, this,
            Handler(this, &MainWindow::SheetPictureDblClick));
    connect(SaveSheetMenu, &QAction::triggered, this,
            Handler(this, &MainWindow::SaveSheetMenuClick));
}

// What the logo dialog says at this moment; the dialog's initial state when
// it was never shown. Without a logo dialog: a text sheet with no text.
sheet::TContactSheet::TSettings MainWindow::sheetSettings() const
{
    sheet::TContactSheet::TSettings settings;
    if (const LogoDialog *dialog = FCompanions.Logo) {
        settings.LogoKind = sheet::TContactSheet::LogoKindOfIndex(dialog->LogoKind());
        settings.LogoText = dialog->LogoText();
        settings.LogoColor = platform::ToQColor(dialog->LogoColor());
    }
    settings.OutputFile = sheet::working::SheetFile();
    return settings;
}

// Builds the sheet from the captures and shows it in the side image. A capture
// that cannot be read or a sheet that cannot be written ends the build with
// the error box (the exception leaves this handler); the web panel stays
// collapsed either way.
void MainWindow::MakeSheetButtonClick()
{
    const sheet::TContactSheet::TSettings settings = sheetSettings();
    WebBrowser->resize(0, 0); // uncovers the bevel and the side image for good
    SheetNameList->clear();
    const auto showNames = [this] { SheetNameList->addItems(FContactSheet.Names()); };
    try {
        FContactSheet.Build(settings);
    } catch (...) {
        showNames();
        throw;
    }
    showNames();
    loadSheetOrBeep(SheetPicture);
}

// Shows the sheet file at its own size in the preview window. The picture
// control takes the sheet's height, so a 1150-row text-logo sheet is shown
// whole (the window scrolls).
void MainWindow::SheetPictureDblClick()
{
    CapturePreviewWindow *preview = FCompanions.Preview;
    if (!preview)
        return;
    preview->ShowInFront();
    preview->SetOuterSize(QSize(628, 640));
    preview->Picture->resize(600, 1125);
    if (loadSheetOrBeep(preview->Picture))
        preview->Picture->resize(600, preview->Picture->Picture().height());
}

// Writes the side image's JPEG data under a name the user picks. Before any
// sheet was loaded into the side image nothing is written, without a beep.
void MainWindow::SaveSheetMenuClick()
{
    try {
        if (SaveSheetDialog.Execute(this))
            SheetPicture->SaveToFile(SaveSheetDialog.FileName);
    } catch (...) {
        platform::Beep();
    }
}

} // namespace app
