// Playback: opening a media file, a stream address or a DVD title file,
// transport, full screen, the volume bar, the position text and the event log.
#include "FormSelectURL.h"
#include "FormVantor.h"
#include "Handler.h"
#include "platform/drives/DriveMap.h"
#include "platform/media/TDSTrackBar.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/GraphEvents.h"
#include "platform/player/TFilterGraph.h"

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

// Needs the controls and menus to be built already, and may run only once: a second run would
// create another graph and connect every handler twice.
void TFormVantor::setupPlayback()
{
    // The form owns the one graph, and the video window and the track bar share it.
    FilterGraph = new platform::TFilterGraph(this);
    VideoWindow->SetFilterGraph(FilterGraph);
    TrackBar->SetFilterGraph(FilterGraph);
    TrackBar->setTickInterval(60); // Frequency: one tick a minute

    connect(OpenMenu, &QAction::triggered, this, Handler(this, &TFormVantor::OpenMenuClick));
    connect(OpenURLMenu, &QAction::triggered, this, Handler(this, &TFormVantor::OpenURLMenuClick));
    // The table is in index order, so entry i has to be the handler of SpeedButtons[i]. It holds
    // methods without parameters, which is why each title button has its own small method.
    void (TFormVantor::*const titleClicks[6])() = {
        &TFormVantor::SpeedButton0Click, &TFormVantor::SpeedButton1Click,
        &TFormVantor::SpeedButton2Click, &TFormVantor::SpeedButton3Click,
        &TFormVantor::SpeedButton4Click, &TFormVantor::SpeedButton5Click};
    for (std::size_t i = 0; i < 6; ++i)
        connect(SpeedButtons[i], &QToolButton::clicked, this, Handler(this, titleClicks[i]));
    // A tool button and its item in the pop-up menu run the same handler, so the two cannot drift
    // apart.
    for (auto [button, action, handler] :
         {std::tuple{btPlay, PopupPlay, &TFormVantor::btPlayClick},
          std::tuple{btPause, PopupPause, &TFormVantor::btPauseClick},
          std::tuple{btStop, PopupStop, &TFormVantor::btStopClick},
          std::tuple{btFullScreen, PopupFullScreen, &TFormVantor::btFullScreenClick}}) {
        connect(button, &QToolButton::clicked, this, Handler(this, handler));
        connect(action, &QAction::triggered, this, Handler(this, handler));
    }
    connect(VideoWindow, &platform::TVideoWindow::DblClick, this,
            Handler(this, &TFormVantor::btFullScreenClick));
    // Escape leaves full screen without the button: it follows the window.
    connect(VideoWindow, &platform::TVideoWindow::FullScreenChanged, btFullScreen,
            &QToolButton::setChecked);
    // Qt emits this signal for changes made by code as well as by the user, but not when the value
    // stays the same.
    connect(SoundLevel, &QSlider::valueChanged, this,
            Handler(this, &TFormVantor::SoundLevelChange));
    connect(TrackBar, &platform::TDSTrackBar::OnTimer, this,
            [this](QObject *sender, qint64 position, qint64 duration) {
                RunHandler([&] { TrackBarTimer(sender, position, duration); });
            });
    connect(FilterGraph, &platform::TFilterGraph::OnDSEvent, this,
            [this](int event, qint64 param1, qint64 param2) {
                RunHandler([&] { FilterGraphDSEvent(event, param1, param2); });
            });
}

// Every way of opening ends here: the file dialog, the address dialog, an argument and the title
// buttons. An exception from rendering skips the steps after it, so the pop-up menu, the volume
// and playback are left as they were.
void TFormVantor::OpenSource(const QString &source)
{
    if (!FilterGraph->Active())
        FilterGraph->SetActive(true);
    FilterGraph->ClearGraph();
    FilterGraph->RenderFile(source);
    VideoWindow->SetPopupMenu(PopupMenu);
    // The slider takes over the graph's volume. If that moves it, SoundLevelChange writes the same
    // value back, which changes nothing as long as the volume lies within the slider's range.
    SoundLevel->setValue(FilterGraph->Volume()); // runs SoundLevelChange
    FilterGraph->Play();
}

void TFormVantor::OpenMenuClick()
{
    // Cancelling leaves the current video as it is.
    if (!OpenDialog.Execute(this))
        return;
    OpenSource(OpenDialog.FileName);
}

void TFormVantor::OpenArgument(const QString &argument)
{
    OpenSource(SourceOfArgument(argument));
}

QString TFormVantor::SourceOfArgument(const QString &argument)
{
    const QUrl url(argument);
    if (url.isLocalFile())
        return url.toLocalFile();
    // "scheme://...": a stream address, passed on as given.
    if (!url.scheme().isEmpty() && argument.contains(QStringLiteral("://")))
        return argument;
    // A path such as "C:/a.mpg" also ends here: its drive letter parses as a scheme, but "://" is
    // missing.
    return QFileInfo(argument).absoluteFilePath();
}

void TFormVantor::OpenURLMenuClick()
{
    // The pointer frees the dialog on each way out, also when OpenSource throws.
    const auto dialog = std::make_unique<TFormSelectURL>();
    if (dialog->exec() == QDialog::Accepted)
        OpenSource(dialog->URL->text());
}

// A title button opens the current drive letter + ":\VIDEO_TS\" + its caption.
void TFormVantor::SpeedButtonClick(int index)
{
    // The index has to be 0 to 5, as it is not checked.
    FilterGraph->Stop();
    if (!FilterGraph->Active())
        FilterGraph->SetActive(true);
    Labfilename->setText(SpeedButtons[std::size_t(index)]->text());
    Labfilename->adjustSize();
    // The file name is read back from the label just set. With drive letter D and the caption
    // VTS_01_1.VOB the path is D:\VIDEO_TS\VTS_01_1.VOB, which toHost converts before it is
    // opened.
    const QString path = DVDDriveLetter + QStringLiteral(":\\VIDEO_TS\\") + Labfilename->text();
    OpenSource(platform::DriveMap::toHost(path));
}

void TFormVantor::SpeedButton0Click()
{
    SpeedButtonClick(0);
}

void TFormVantor::SpeedButton1Click()
{
    SpeedButtonClick(1);
}

void TFormVantor::SpeedButton2Click()
{
    SpeedButtonClick(2);
}

void TFormVantor::SpeedButton3Click()
{
    SpeedButtonClick(3);
}

void TFormVantor::SpeedButton4Click()
{
    SpeedButtonClick(4);
}

void TFormVantor::SpeedButton5Click()
{
    SpeedButtonClick(5);
}

// At the end of the video, play starts it again from the beginning.
void TFormVantor::btPlayClick()
{
    // Without an active graph there is nothing to play, so the button asks for a file instead.
    if (FilterGraph->Active()) {
        if (FilterGraph->Ended())
            FilterGraph->SetPosition(0);
        FilterGraph->Play();
    } else
        OpenMenuClick();
}

void TFormVantor::btPauseClick()
{
    FilterGraph->Pause();
}

void TFormVantor::btStopClick()
{
    FilterGraph->Stop();
}

void TFormVantor::btFullScreenClick()
{
    VideoWindow->SetFullScreen(!VideoWindow->FullScreen());
    // A click has already flipped the checkable button, while the menu item and a double-click
    // have not. Reading the state back from the window makes the button right in all three cases.
    btFullScreen->setChecked(VideoWindow->FullScreen());
}

void TFormVantor::SoundLevelChange()
{
    FilterGraph->SetVolume(SoundLevel->value());
}

void TFormVantor::TrackBarTimer(QObject *, qint64 CurrentPos, qint64 StopPos)
{
    // Both positions are in milliseconds, as LongTimeText expects.
    StatusBar->showMessage(
        tr("Position: %1 Duration: %2").arg(LongTimeText(CurrentPos), LongTimeText(StopPos)));
}

void TFormVantor::FilterGraphDSEvent(int Event, qint64, qint64)
{
    log->appendPlainText(platform::GetEventCodeText(Event));
}

QString TFormVantor::LongTimeText(qint64 ms, const QLocale &locale)
{
    // The time-zone fields ("t" outside quotes) and the blanks around them go.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString withoutZone;
    bool quoted = false;
    // Quotes are copied too, so quoted words survive as literals: "HH:mm:ss t" becomes "HH:mm:ss",
    // while a t inside quotes stays.
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            withoutZone += c;
    }
    // The remainder keeps the value within one day and within int; 25 hours show as one o'clock.
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(ms % (24LL * 3600 * 1000)));
    return locale.toString(time, withoutZone.simplified());
}

} // namespace app
