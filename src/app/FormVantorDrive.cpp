// The DVD title list: the six title buttons list the ".VOB" files of the default
// drive ("DVD読込") or of a fixed drive (the Setting menu's drive items).
#include "DefaultDrive.h"
#include "Driveform.h"
#include "FormVantor.h"
#include "Handler.h"
#include "platform/drives/DriveMap.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

namespace app
{

void TFormVantor::setupDrive()
{
    connect(BitBtn2, &QPushButton::clicked, this, Handler(this, &TFormVantor::BitBtn2Click));
    connect(Ddrive, &QAction::triggered, this, Handler(this, &TFormVantor::DdriveClick));
    connect(EDdrive, &QAction::triggered, this, Handler(this, &TFormVantor::EDdriveClick));
    connect(FDdrive, &QAction::triggered, this, Handler(this, &TFormVantor::FDdriveClick));
    connect(Defaultdrive, &QAction::triggered, this,
            Handler(this, &TFormVantor::DefaultdriveClick));
}

QString TFormVantor::TitleButtonName(int index)
{
    return tr("タイトル %1").arg(index + 1);
}

void TFormVantor::ClearTitles()
{
    for (std::size_t n = 0; n < SpeedButtons.size(); ++n) {
        SpeedButtons[n]->setText(QString());
        SpeedButtons[n]->setAccessibleName(TitleButtonName(int(n)));
    }
}

// Lists letter + ":\VIDEO_TS\*.VOB" on the title buttons in enumeration order;
// names past the sixth are ignored.
void TFormVantor::ListTitles(const QString &letter)
{
    DVDDriveLetter = letter;
    const QStringList names =
        platform::DriveMap::list(letter + QStringLiteral(":\\VIDEO_TS\\*.VOB"));
    for (qsizetype n = 0; n < names.size() && n < qsizetype(SpeedButtons.size()); ++n) {
        SpeedButtons[std::size_t(n)]->setText(names[n]);
        SpeedButtons[std::size_t(n)]->setAccessibleName(QString()); // its caption
        SpeedButtons[std::size_t(n)]->repaint();
    }
}

void TFormVantor::BitBtn2Click()
{
    ClearTitles();
    QString letter = DVDDriveLetter;
    if (DefaultDrive::Exists()) {
        const QString chosen = DefaultDrive::LetterOf(DefaultDrive::ReadIndex());
        if (!chosen.isEmpty())
            letter = chosen;
    } else {
        letter = QStringLiteral("d");
    }
    ListTitles(letter);
}

void TFormVantor::DdriveClick()
{
    ClearTitles();
    ListTitles(QStringLiteral("d"));
}

void TFormVantor::EDdriveClick()
{
    ClearTitles();
    ListTitles(QStringLiteral("E"));
}

void TFormVantor::FDdriveClick()
{
    ClearTitles();
    ListTitles(QStringLiteral("F"));
}

void TFormVantor::DefaultdriveClick()
{
    if (FCompanions.driveform)
        FCompanions.driveform->show();
}

} // namespace app
