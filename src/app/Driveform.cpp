/*
 * Lets the user pick the default drive by position, item 0 being D: and item 3 G:. The file is
 * read again at each show made by the program and written only by the button, so a selection left
 * unsaved gives way to the stored one next time.
 */
#include "Driveform.h"

#include "DefaultDrive.h"
#include "DesignFonts.h"
#include "FormBuild.h"
#include "Handler.h"
#include "platform/widgets/RadioGroup.h"

#include <QPushButton>
#include <QShowEvent>

namespace app
{

Tdriveform::Tdriveform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("driveform"));
    setWindowTitle(tr("driveform"));
    setFont(PGothic(12));
    setFixedSize(kClientSize);
    move(192, 155);

    RadioGroup1 =
        Named(new platform::TRadioGroup(tr("Default　DVD Drive Seting"), this), "RadioGroup1");
    RadioGroup1->setGeometry(8, 8, 153, 105);
    RadioGroup1->SetItems({tr("D:ドライブ"), tr("E:ドライブ"), tr("F:ドライブ"), tr("G:ドライブ")});
    RadioGroup1->SetItemIndex(0);

    BitBtn1 = Named(new QPushButton(tr("閉じる"), this), "BitBtn1");
    BitBtn1->setAutoDefault(false); // Enter in an edit or radio control presses nothing
    BitBtn1->setGeometry(88, 120, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, Handler(this, &Tdriveform::BitBtn1Click));
}

void Tdriveform::FormShow()
{
    // Without a file the current selection stays, which is item 0 at first.
    if (DefaultDrive::Exists())
        RadioGroup1->SetItemIndex(DefaultDrive::ReadIndex());
}

void Tdriveform::BitBtn1Click()
{
    // An exception here skips close, so the selection remains on screen for another try.
    DefaultDrive::WriteIndex(RadioGroup1->ItemIndex());
    close();
}

void Tdriveform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Skips shows caused by the window system, which would otherwise reset the selection in
    // mid-use.
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

} // namespace app
