/*
 * Links four radio items to the default drive file: showing the dialog loads the stored index, and
 * the close button saves the selected one. Closing it any other way saves nothing. The items must
 * stay in the order of DefaultDrive::LetterOf, since only the position is stored.
 */
#include "DriveDialog.h"

#include "DefaultDrive.h"
#include "DesignFonts.h"
#include "FormBuild.h"
#include "Handler.h"
#include "platform/widgets/RadioGroup.h"

#include <QPushButton>
#include <QShowEvent>

namespace app
{

DriveDialog::DriveDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("driveform"));
    setWindowTitle(tr("driveform"));
    setFont(PGothic(12));
    setFixedSize(kClientSize);
    move(192, 155);

    DriveChoice =
        Named(new platform::TRadioGroup(tr("Default　DVD Drive Seting"), this), "RadioGroup1");
    DriveChoice->setGeometry(8, 8, 153, 105);
    DriveChoice->SetItems({tr("D:ドライブ"), tr("E:ドライブ"), tr("F:ドライブ"), tr("G:ドライブ")});
    DriveChoice->SetItemIndex(0);

    CloseButton = Named(new QPushButton(tr("閉じる"), this), "BitBtn1");
    CloseButton->setAutoDefault(false); // Enter in an edit or radio control presses nothing
    CloseButton->setGeometry(88, 120, 75, 25);
    connect(CloseButton, &QPushButton::clicked, this,
            Handler(this, &DriveDialog::CloseButtonClick));
}

void DriveDialog::FormShow()
{
    if (DefaultDrive::Exists())
        DriveChoice->SetItemIndex(DefaultDrive::ReadIndex());
}

void DriveDialog::CloseButtonClick()
{
    // Writing comes first: if it throws, close is not reached and the dialog stays open.
    DefaultDrive::WriteIndex(DriveChoice->ItemIndex());
    close();
}

void DriveDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as on restoring a minimized window;
    // reloading then would discard an unsaved selection.
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

} // namespace app
