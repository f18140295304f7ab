// How stills are taken: the Setting menu's deinterlacing (Auto, On, Off: what
// the player shows and what a capture saves alike) and "Capture as Shown"
// (captures at square pixels, turned upright, instead of the coded size).
#include "MainWindow.h"
#include "platform/player/Player.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace app
{

void MainWindow::setupStills()
{
    auto *modes = new QActionGroup(this);
    for (QAction *action : {DeinterlaceAuto, DeinterlaceOn, DeinterlaceOff}) {
        action->setCheckable(true);
        modes->addAction(action);
    }
    DeinterlaceAuto->setChecked(true);
    connect(DeinterlaceAuto, &QAction::triggered, this,
            [this] { SetDeinterlace(platform::DeinterlaceMode::Auto); });
    connect(DeinterlaceOn, &QAction::triggered, this,
            [this] { SetDeinterlace(platform::DeinterlaceMode::On); });
    connect(DeinterlaceOff, &QAction::triggered, this,
            [this] { SetDeinterlace(platform::DeinterlaceMode::Off); });
    CaptureAsShown->setCheckable(true);
}

platform::DeinterlaceMode MainWindow::Deinterlace() const
{
    return MediaPlayer->Deinterlace();
}

void MainWindow::SetDeinterlace(platform::DeinterlaceMode mode)
{
    MediaPlayer->SetDeinterlace(mode);
    QAction *checked = mode == platform::DeinterlaceMode::On    ? DeinterlaceOn
                       : mode == platform::DeinterlaceMode::Off ? DeinterlaceOff
                                                                : DeinterlaceAuto;
    checked->setChecked(true);
}

} // namespace app
