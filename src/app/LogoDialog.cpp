/*
 * Builds the logo dialog, previews the logo as bitmap or text, and replaces the stored logo
 * bitmap. The constructor makes the controls and then connects them; clicks and showings run
 * through Handler or RunHandler, so exceptions end at the error box. The kind and text are read
 * straight from the controls, while the colour lives in FLogoColor and is mirrored in the edit's
 * palette. Preview and replacement both go through the file LogoFile names.
 */
#include "LogoDialog.h"

#include "DesignFonts.h"
#include "FormBuild.h"
#include "Handler.h"
#include "platform/drives/DriveMap.h"
#include "platform/sound/Beep.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RadioGroup.h"
#include "sheet/WorkingFiles.h"

#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <stdexcept>

namespace app
{

namespace
{

// Canonical paths resolve links and relative parts, so two spellings of one file match. A missing
// file has an empty canonical path and matches nothing, not even another missing file.
bool isSameFile(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

LogoDialog::LogoDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TxtForm"));
    setWindowTitle(tr("TxtForm"));
    setFont(PGothic(12));
    setFixedSize(kClientSize);
    move(kPosition);
    // Must precede wireHandlers, which connects to the controls created here; until then their
    // pointers are null.
    buildControls();
    wireHandlers();
}

void LogoDialog::buildControls()
{
    LogoFrame = WhiteShape(this, "Shape1", QRect(8, 8, 600, 225));

    LogoPicture = Named(new platform::TImage(this), "Image1");
    LogoPicture->setGeometry(8, 8, 600, 225);
    LogoPicture->SetStretch(true);
    LogoPicture->setAccessibleName(tr("ロゴ"));

    // Created after LogoPicture with the same parent, so it is stacked above the picture it
    // overlaps.
    LogoTextEdit = Named(new QLineEdit(QString::fromLatin1(kInitialLogoText), this), "Edit1");
    LogoTextEdit->setGeometry(24, 168, 569, 55);
    LogoTextEdit->setFont(PGothic(47));
    LogoTextEdit->setAccessibleName(tr("ロゴの文字"));
    SetLogoColor(platform::clWindowText);

    LogoKindChoice = Named(new platform::TRadioGroup(tr("Logo"), this), "RadioGroup1");
    LogoKindChoice->setGeometry(432, 248, 177, 33);
    LogoKindChoice->SetColumns(2);
    LogoKindChoice->SetItems({tr("BitMap"), tr("Text")});
    LogoKindChoice->SetItemIndex(kText);

    LogoColorBox = Named(new platform::TColorBox(this), "ColorBox1");
    LogoColorBox->setGeometry(16, 248, 145, 22);
    LogoColorBox->setAccessibleName(tr("文字色"));

    LoadBmpButton = Named(new QPushButton(tr("Bmp読込"), this), "BitBtn1");
    LoadBmpButton->setAutoDefault(false); // Enter in an edit or radio control presses nothing
    LoadBmpButton->setGeometry(456, 288, 75, 25);
    CloseButton = Named(new QPushButton(tr("閉じる"), this), "BitBtn2");
    CloseButton->setAutoDefault(false); // Enter in an edit or radio control presses nothing
    CloseButton->setGeometry(536, 288, 75, 25);

    OpenLogoDialog.DefaultExt = QStringLiteral("*.bmp");
    OpenLogoDialog.Filter = tr("ビートマップファイル (*.bmp)|*.bmp");
}

void LogoDialog::wireHandlers()
{
    connect(LogoKindChoice, &platform::TRadioGroup::Click, this,
            Handler(this, &LogoDialog::LogoKindChoiceClick));
    connect(LogoColorBox, &platform::TColorBox::Click, this,
            Handler(this, &LogoDialog::LogoColorBoxClick));
    connect(LoadBmpButton, &QPushButton::clicked, this,
            Handler(this, &LogoDialog::LoadBmpButtonClick));
    connect(CloseButton, &QPushButton::clicked, this, Handler(this, &LogoDialog::CloseButtonClick));
}

int LogoDialog::LogoKind() const
{
    return LogoKindChoice->ItemIndex();
}

QString LogoDialog::LogoText() const
{
    return LogoTextEdit->text();
}

QString LogoDialog::LogoFile()
{
    return platform::DriveMap::toHost(sheet::working::LogoBitmap());
}

// Keeps the unconverted colour for LogoColor() and gives the palette its QColor equivalent. Needs
// LogoTextEdit to exist, so buildControls calls it only after creating the edit.
void LogoDialog::SetLogoColor(platform::TColor color)
{
    FLogoColor = color;
    QPalette palette = LogoTextEdit->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(color));
    LogoTextEdit->setPalette(palette);
}

// Every showing starts in text mode with an empty preview.
void LogoDialog::FormShow()
{
    // Has to come before ClearPicture, or the preview would not start empty. What remains of this
    // load is the beep when the file is unreadable.
    loadLogoOrBeep();
    LogoKindChoice->SetItemIndex(kText);
    LogoPicture->ClearPicture();
    LogoTextEdit->show();
}

void LogoDialog::LogoKindChoiceClick()
{
    if (LogoKindChoice->ItemIndex() == kBitMap) {
        loadLogoOrBeep();
        // The edit lies over the lower part of the picture and would cover the bitmap.
        LogoTextEdit->hide();
    } else {
        LogoPicture->ClearPicture();
        LogoTextEdit->show();
    }
}

void LogoDialog::LogoColorBoxClick()
{
    SetLogoColor(LogoColorBox->Selected());
}

// "Bmp読込": the old logo bitmap is replaced only once the user chose a
// readable bitmap and it was written completely, so cancelling or a bad
// choice keeps the old logo. An unreadable choice or a failed copy is raised
// to the standard error box.
void LogoDialog::LoadBmpButtonClick()
{
    if (!OpenLogoDialog.Execute(this))
        return;
    const QString logo = LogoFile();
    // Choosing the logo file itself skips the copy and just reloads the preview.
    if (!isSameFile(OpenLogoDialog.FileName, logo))
        replaceLogo(OpenLogoDialog.FileName, logo);
    LogoPicture->LoadFromFile(logo);
}

void LogoDialog::CloseButtonClick()
{
    hide();
}

void LogoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // skipping them keeps the current mode and picture.
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

// A missing file is silent and leaves the preview as it was; a failed load only beeps, so
// switching modes raises no error box.
void LogoDialog::loadLogoOrBeep()
{
    const QString logo = LogoFile();
    if (!QFileInfo::exists(logo))
        return;
    try {
        LogoPicture->LoadFromFile(logo);
    } catch (const std::exception &) {
        platform::Beep();
    }
}

// Copies `chosen` over `logo` through a temporary file in the logo's folder,
// renamed over the old logo once complete.
void LogoDialog::replaceLogo(const QString &chosen, const QString &logo)
{
    QByteArray bytes;
    // Reads the choice before the save file is opened, so an exception here leaves the old logo
    // untouched.
    platform::TImage::ReadPicture(chosen, bytes, "bmp");
    QSaveFile file(logo);
    // The checks run in order and stop at the first failure; a short write counts as one. Without
    // a successful commit, QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            tr("Cannot write file \"%1\". %2").arg(logo, file.errorString()).toStdString());
}

} // namespace app
