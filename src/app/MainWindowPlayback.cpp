// Playback: opening a media file, a stream address or a DVD title file,
// transport, full screen, the volume bar, the position text and the event log.
#include "Handler.h"
#include "MainWindow.h"
#include "OpenUrlDialog.h"
#include "platform/drives/DriveMap.h"
#include "platform/media/SeekBar.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/GraphEvents.h"
#include "platform/player/Player.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <memory>
#include <tuple>

namespace app
{

// Needs the controls and menus to exist already, and has to run before setupStepping, which
// connects to the MediaPlayer created here.
void MainWindow::setupPlayback()
{
    MediaPlayer = new platform::Player(this);
    VideoWindow->SetPlayer(MediaPlayer);
    TrackBar->SetPlayer(MediaPlayer);
    TrackBar->setTickInterval(60); // Frequency: one tick a minute

    connect(OpenMenu, &QAction::triggered, this, Handler(this, &MainWindow::OpenMenuClick));
    connect(OpenURLMenu, &QAction::triggered, this, Handler(this, &MainWindow::OpenURLMenuClick));
    // The lambda keeps its own copy of the index, since the loop variable is gone by the time a
    // button is clicked.
    for (std::size_t i = 0; i < TitleButtons.size(); ++i)
        connect(TitleButtons[i], &QToolButton::clicked, this,
                [this, i] { RunHandler([this, i] { TitleButtonClick(int(i)); }); });
    // Pairs each tool bar button with its pop-up item, so that both run the same handler.
    for (auto [button, action, handler] :
         {std::tuple{btPlay, PopupPlay, &MainWindow::btPlayClick},
          std::tuple{btPause, PopupPause, &MainWindow::btPauseClick},
          std::tuple{btStop, PopupStop, &MainWindow::btStopClick},
          std::tuple{btFullScreen, PopupFullScreen, &MainWindow::btFullScreenClick}}) {
        connect(button, &QToolButton::clicked, this, Handler(this, handler));
        connect(action, &QAction::triggered, this, Handler(this, handler));
    }
    connect(VideoWindow, &platform::TVideoWindow::DblClick, this,
            Handler(this, &MainWindow::btFullScreenClick));
    // Escape leaves full screen without the button: it follows the window.
    connect(VideoWindow, &platform::TVideoWindow::FullScreenChanged, btFullScreen,
            &QToolButton::setChecked);
    connect(SoundLevel, &QSlider::valueChanged, this, Handler(this, &MainWindow::SoundLevelChange));
    connect(TrackBar, &platform::SeekBar::OnTimer, this,
            [this](QObject *sender, qint64 position, qint64 duration) {
                RunHandler([&] { TrackBarTimer(sender, position, duration); });
            });
    connect(MediaPlayer, &platform::Player::OnDSEvent, this,
            [this](int event, qint64 param1, qint64 param2) {
                RunHandler([&] { PlayerEvent(event, param1, param2); });
            });
}

// The common end of File > Open, Open URL, a command argument and a title button. The old graph is
// cleared before the new source is rendered, and playback starts last, after the slider shows the
// player's volume.
void MainWindow::OpenSource(const QString &source)
{
    if (!MediaPlayer->Active())
        MediaPlayer->SetActive(true);
    MediaPlayer->ClearGraph();
    MediaPlayer->RenderFile(source);
    VideoWindow->SetPopupMenu(PopupMenu);
    SoundLevel->setValue(MediaPlayer->Volume()); // runs SoundLevelChange
    MediaPlayer->Play();
}

void MainWindow::OpenMenuClick()
{
    // Cancelling leaves the current source playing.
    if (!OpenDialog.Execute(this))
        return;
    OpenSource(OpenDialog.FileName);
}

void MainWindow::OpenArgument(const QString &argument)
{
    OpenSource(SourceOfArgument(argument));
}

QString MainWindow::SourceOfArgument(const QString &argument)
{
    // The order of the tests matters. A file URL is turned into a plain path first. The later test
    // for "://" is needed because a scheme alone proves little: a file named "part1:a.mpg" parses
    // as a URL with the scheme "part1", yet it has to be treated as a file.
    const QUrl url(argument);
    if (url.isLocalFile())
        return url.toLocalFile();
    // "scheme://...": a stream address, passed on as given.
    if (!url.scheme().isEmpty() && argument.contains(QStringLiteral("://")))
        return argument;
    // A relative name is resolved against the current directory. Whether the file exists is not
    // checked here.
    return QFileInfo(argument).absoluteFilePath();
}

void MainWindow::OpenURLMenuClick()
{
    const auto dialog = std::make_unique<OpenUrlDialog>();
    // The address is passed on as typed, without going through SourceOfArgument.
    if (dialog->exec() == QDialog::Accepted)
        OpenSource(dialog->URL->text());
}

// A title button opens the current drive letter + ":\VIDEO_TS\" + its caption.
void MainWindow::TitleButtonClick(int index)
{
    MediaPlayer->Stop();
    if (!MediaPlayer->Active())
        MediaPlayer->SetActive(true);
    // The label has to be set first, because the path below is built from its text.
    FileNameLabel->setText(TitleButtons[std::size_t(index)]->text());
    FileNameLabel->adjustSize();
    // With the drive letter "d" and the caption "VTS_01_1.VOB" this gives
    // "d:\VIDEO_TS\VTS_01_1.VOB", which toHost then turns into a path of the host system.
    const QString path = DVDDriveLetter + QStringLiteral(":\\VIDEO_TS\\") + FileNameLabel->text();
    OpenSource(platform::DriveMap::toHost(path));
}

// At the end of the video, play starts it again from the beginning.
void MainWindow::btPlayClick()
{
    // With an inactive player, play acts as File > Open, and OpenSource then activates the player
    // and starts it.
    if (MediaPlayer->Active()) {
        if (MediaPlayer->Ended())
            MediaPlayer->SetPosition(0);
        MediaPlayer->Play();
    } else
        OpenMenuClick();
}

void MainWindow::btPauseClick()
{
    MediaPlayer->Pause();
}

void MainWindow::btStopClick()
{
    MediaPlayer->Stop();
}

void MainWindow::btFullScreenClick()
{
    VideoWindow->SetFullScreen(!VideoWindow->FullScreen());
    // A click on the button has already flipped its check mark, while a double-click on the video
    // or the pop-up item has not. Reading the state back from the window makes all three agree.
    // setChecked does not emit clicked, so this handler is not run again.
    btFullScreen->setChecked(VideoWindow->FullScreen());
}

void MainWindow::SoundLevelChange()
{
    MediaPlayer->SetVolume(SoundLevel->value());
}

void MainWindow::TrackBarTimer(QObject *, qint64 CurrentPos, qint64 StopPos)
{
    StatusBar->showMessage(
        tr("Position: %1 Duration: %2").arg(LongTimeText(CurrentPos), LongTimeText(StopPos)));
}

void MainWindow::PlayerEvent(int Event, qint64, qint64)
{
    log->appendPlainText(platform::GetEventCodeText(Event));
}

QString MainWindow::LongTimeText(qint64 ms, const QLocale &locale)
{
    // The time-zone fields ("t" outside quotes) and the blanks around them go.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // Drops each unquoted t, so "h:mm:ss AP t" becomes "h:mm:ss AP" once simplified has removed
    // the trailing blank. The quotes themselves are kept, so that toString still reads the text
    // between them literally.
    QString withoutZone;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            withoutZone += c;
    }
    // QTime holds less than a day, so longer times wrap: 25 hours read as 1 hour. The remainder is
    // below 86,400,000 and therefore fits an int.
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(ms % (24LL * 3600 * 1000)));
    return locale.toString(time, withoutZone.simplified());
}

} // namespace app
