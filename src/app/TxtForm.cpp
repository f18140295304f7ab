#include "TxtForm.h"

#include "DesignFonts.h"
#include "FormBuild.h"
#include "Handler.h"
#include "platform/drives/DriveMap.h"
#include "platform/sound/Beep.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RadioGroup.h"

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

bool isSameFile(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

TTxtForm::TTxtForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TxtForm"));
    setWindowTitle(tr("TxtForm"));
    setFont(PGothic(12));
    setFixedSize(kClientSize);
    move(kPosition);
    buildControls();
    wireHandlers();
}

void TTxtForm::buildControls()
{
    Shape1 = WhiteShape(this, "Shape1", QRect(8, 8, 600, 225));

    Image1 = Named(new platform::TImage(this), "Image1");
    Image1->setGeometry(8, 8, 600, 225);
    Image1->SetStretch(true);
    Image1->setAccessibleName(tr("ロゴ"));

    Edit1 = Named(new QLineEdit(QString::fromLatin1(kInitialLogoText), this), "Edit1");
    Edit1->setGeometry(24, 168, 569, 55);
    Edit1->setFont(PGothic(47));
    Edit1->setAccessibleName(tr("ロゴの文字"));
    SetEdit1FontColor(platform::clWindowText);

    RadioGroup1 = Named(new platform::TRadioGroup(tr("Logo"), this), "RadioGroup1");
    RadioGroup1->setGeometry(432, 248, 177, 33);
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItems({tr("BitMap"), tr("Text")});
    RadioGroup1->SetItemIndex(kText);

    ColorBox1 = Named(new platform::TColorBox(this), "ColorBox1");
    ColorBox1->setGeometry(16, 248, 145, 22);
    ColorBox1->setAccessibleName(tr("文字色"));

    BitBtn1 = Named(new QPushButton(tr("Bmp読込"), this), "BitBtn1");
    BitBtn1->setAutoDefault(false); // Enter in an edit or radio control presses nothing
    BitBtn1->setGeometry(456, 288, 75, 25);
    BitBtn2 = Named(new QPushButton(tr("閉じる"), this), "BitBtn2");
    BitBtn2->setAutoDefault(false); // Enter in an edit or radio control presses nothing
    BitBtn2->setGeometry(536, 288, 75, 25);

    OpenPictureDialog1.DefaultExt = QStringLiteral("*.bmp");
    OpenPictureDialog1.Filter = tr("ビートマップファイル (*.bmp)|*.bmp");
}

void TTxtForm::wireHandlers()
{
    connect(RadioGroup1, &platform::TRadioGroup::Click, this,
            Handler(this, &TTxtForm::RadioGroup1Click));
    connect(ColorBox1, &platform::TColorBox::Click, this, Handler(this, &TTxtForm::ColorBox1Click));
    connect(BitBtn1, &QPushButton::clicked, this, Handler(this, &TTxtForm::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Handler(this, &TTxtForm::BitBtn2Click));
}

int TTxtForm::LogoKind() const
{
    return RadioGroup1->ItemIndex();
}

QString TTxtForm::LogoText() const
{
    return Edit1->text();
}

QString TTxtForm::LogoFile()
{
    return platform::DriveMap::toHost(QStringLiteral("C:\\qelm\\logo.bmp"));
}

void TTxtForm::SetEdit1FontColor(platform::TColor color)
{
    FEdit1FontColor = color;
    QPalette palette = Edit1->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(color));
    Edit1->setPalette(palette);
}

// Every showing starts in text mode with an empty preview.
void TTxtForm::FormShow()
{
    loadLogoOrBeep();
    RadioGroup1->SetItemIndex(kText);
    Image1->ClearPicture();
    Edit1->show();
}

void TTxtForm::RadioGroup1Click()
{
    if (RadioGroup1->ItemIndex() == kBitMap) {
        loadLogoOrBeep();
        Edit1->hide();
    } else {
        Image1->ClearPicture();
        Edit1->show();
    }
}

void TTxtForm::ColorBox1Click()
{
    SetEdit1FontColor(ColorBox1->Selected());
}

// "Bmp読込": the old logo bitmap is replaced only once the user chose a
// readable bitmap and it was written completely, so cancelling or a bad
// choice keeps the old logo. An unreadable choice or a failed copy is raised
// to the standard error box.
void TTxtForm::BitBtn1Click()
{
    if (!OpenPictureDialog1.Execute(this))
        return;
    const QString logo = LogoFile();
    if (!isSameFile(OpenPictureDialog1.FileName, logo))
        replaceLogo(OpenPictureDialog1.FileName, logo);
    Image1->LoadFromFile(logo);
}

void TTxtForm::BitBtn2Click()
{
    hide();
}

void TTxtForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TTxtForm::loadLogoOrBeep()
{
    const QString logo = LogoFile();
    if (!QFileInfo::exists(logo))
        return;
    try {
        Image1->LoadFromFile(logo);
    } catch (const std::exception &) {
        platform::Beep();
    }
}

// Copies `chosen` over `logo` through a temporary file in the logo's folder,
// renamed over the old logo once complete.
void TTxtForm::replaceLogo(const QString &chosen, const QString &logo)
{
    QByteArray bytes;
    platform::TImage::ReadPicture(chosen, bytes, "bmp");
    QSaveFile file(logo);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            tr("Cannot write file \"%1\". %2").arg(logo, file.errorString()).toStdString());
}

} // namespace app
