// The contact sheet handlers of the main window: "一覧作成" builds the sheet
// and shows it in the side image, a double-click on the side image previews
// it, and "Save" writes the side image's sheet under a chosen name.
#include "Capviw.h"
#include "FormVantor.h"
#include "Handler.h"
#include "TxtForm.h"
#include "platform/drives/DriveMap.h"
#include "platform/graphics/TColor.h"
#include "platform/sound/Beep.h"
#include "platform/widgets/Image.h"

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
    return platform::DriveMap::toHost(QString::fromLatin1(TFormVantor::kSheetFile));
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

void TFormVantor::wireContactSheet()
{
    SavePictureDialog1.Filter = tr("JPEGファイル (*.jpg)|*.jpg");
    SavePictureDialog1.DefaultExt = QStringLiteral("*.jpg");
    connect(BitBtn5, &QPushButton::clicked, this, Handler(this, &TFormVantor::BitBtn5Click));
    connect(Image2, &platform::TImage::DblClick, this, Handler(this, &TFormVantor::Image2DblClick));
    connect(Save1, &QAction::triggered, this, Handler(this, &TFormVantor::Save1Click));
}

// What the logo dialog says at this moment; the dialog's initial state when
// it was never shown. Without a logo dialog: a text sheet with no text.
TContactSheet::TSettings TFormVantor::sheetSettings() const
{
    TContactSheet::TSettings settings;
    if (const TTxtForm *dialog = FCompanions.TxtForm) {
        settings.LogoKind = TContactSheet::LogoKindOfIndex(dialog->LogoKind());
        settings.LogoText = dialog->LogoText();
        settings.LogoColor = platform::ToQColor(dialog->LogoColor());
    }
    settings.OutputFile = QString::fromLatin1(kSheetFile);
    return settings;
}

// Builds the sheet from the captures and shows it in the side image. A capture
// that cannot be read or a sheet that cannot be written ends the build with
// the error box (the exception leaves this handler); the web panel stays
// collapsed either way.
void TFormVantor::BitBtn5Click()
{
    const TContactSheet::TSettings settings = sheetSettings();
    WebBrowser->resize(0, 0); // uncovers the bevel and the side image for good
    ListBox2->clear();
    const auto showNames = [this] { ListBox2->addItems(FContactSheet.Names()); };
    try {
        FContactSheet.Build(settings);
    } catch (...) {
        showNames();
        throw;
    }
    showNames();
    loadSheetOrBeep(Image2);
}

// Shows the sheet file at its own size in the preview window. The picture
// control takes the sheet's height, so a 1150-row text-logo sheet is shown
// whole (the window scrolls).
void TFormVantor::Image2DblClick()
{
    Tcapviw *preview = FCompanions.capviw;
    if (!preview)
        return;
    preview->ShowInFront();
    preview->SetOuterSize(QSize(628, 640));
    preview->Image1->resize(600, 1125);
    if (loadSheetOrBeep(preview->Image1))
        preview->Image1->resize(600, preview->Image1->Picture().height());
}

// Writes the side image's JPEG data under a name the user picks. Before any
// sheet was loaded into the side image nothing is written, without a beep.
void TFormVantor::Save1Click()
{
    try {
        if (SavePictureDialog1.Execute(this))
            Image2->SaveToFile(SavePictureDialog1.FileName);
    } catch (...) {
        platform::Beep();
    }
}

} // namespace app
