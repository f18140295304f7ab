// The DVD title list: the six title buttons list the ".VOB" files of the default
// drive ("DVD読込") or of a fixed drive (the Setting menu's drive items).
#include "DefaultDrive.h"
#include "DriveDialog.h"
#include "Handler.h"
#include "MainWindow.h"
#include "platform/drives/DriveMap.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

namespace app
{

void MainWindow::setupDrive()
{
    connect(LoadDvdTitlesButton, &QPushButton::clicked, this,
            Handler(this, &MainWindow::LoadDvdTitlesButtonClick));
    connect(Ddrive, &QAction::triggered, this, Handler(this, &MainWindow::DdriveClick));
    connect(EDdrive, &QAction::triggered, this, Handler(this, &MainWindow::EDdriveClick));
    connect(FDdrive, &QAction::triggered, this, Handler(this, &MainWindow::FDdriveClick));
    connect(Defaultdrive, &QAction::triggered, this, Handler(this, &MainWindow::DefaultdriveClick));
}

QString MainWindow::TitleButtonName(int index)
{
    return tr("タイトル %1").arg(index + 1);
}

void MainWindow::ClearTitles()
{
    for (std::size_t n = 0; n < TitleButtons.size(); ++n) {
        TitleButtons[n]->setText(QString());
        TitleButtons[n]->setAccessibleName(TitleButtonName(int(n)));
    }
}

// Lists letter + ":\VIDEO_TS\*.VOB" on the title buttons in enumeration order;
// names past the sixth are ignored.
void MainWindow::ListTitles(const QString &letter)
{
    DVDDriveLetter = letter;
    const QStringList names =
        platform::DriveMap::list(letter + QStringLiteral(":\\VIDEO_TS\\*.VOB"));
    for (qsizetype n = 0; n < names.size() && n < qsizetype(TitleButtons.size()); ++n) {
        TitleButtons[std::size_t(n)]->setText(names[n]);
        TitleButtons[std::size_t(n)]->setAccessibleName(QString()); // its caption
        TitleButtons[std::size_t(n)]->repaint();
    }
}

void MainWindow::LoadDvdTitlesButtonClick()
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

void MainWindow::DdriveClick()
{
    ClearTitles();
    ListTitles(QStringLiteral("d"));
}

void MainWindow::EDdriveClick()
{
    ClearTitles();
    ListTitles(QStringLiteral("E"));
}

void MainWindow::FDdriveClick()
{
    ClearTitles();
    ListTitles(QStringLiteral("F"));
}

void MainWindow::DefaultdriveClick()
{
    if (FCompanions.Drive)
        FCompanions.Drive->show();
}

} // namespace app
