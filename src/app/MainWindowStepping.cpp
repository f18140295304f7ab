// Exact stills: one frame back and forward, Go To (a time or a frame number),
// the player's keys, the position to the millisecond and frame after each
// step or seek while paused, Copy Frame, and a capture every N seconds.
#include "CaptureEveryDialog.h"
#include "GoToDialog.h"
#include "Handler.h"
#include "MainWindow.h"
#include "imgpanel/ImgPanel.h"
#include "platform/media/SeekBar.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/Player.h"
#include "platform/sound/Beep.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace app
{

namespace
{

// How far the arrow keys skip: 5 seconds alone, 1 second with Shift.
constexpr qint64 kLongSkipMs = 5000;
constexpr qint64 kShortSkipMs = 1000;
// The longest a capture waits for a seek or step to show its frame.
constexpr int kFrameWaitMs = 5000;

} // namespace

// Runs after setupPlayback, which creates MediaPlayer, and after the controls and menus are built.
void MainWindow::setupStepping()
{
    connect(btFrameBack, &QToolButton::clicked, this, Handler(this, &MainWindow::FrameBackClick));
    connect(btFrameForward, &QToolButton::clicked, this,
            Handler(this, &MainWindow::FrameForwardClick));
    for (auto [action, handler] : {std::pair{PopupFrameBack, &MainWindow::FrameBackClick},
                                   {PopupFrameForward, &MainWindow::FrameForwardClick},
                                   {PopupGoTo, &MainWindow::GoToClick},
                                   {PopupCopyFrame, &MainWindow::CopyFrameClick},
                                   {PopupCaptureEvery, &MainWindow::CaptureEveryClick}})
        connect(action, &QAction::triggered, this, Handler(this, handler));
    // Go To and Copy Frame work wherever the focus is; the other keys only
    // where the player has it (eventFilter).
    PopupGoTo->setShortcutContext(Qt::WindowShortcut);
    PopupCopyFrame->setShortcutContext(Qt::WindowShortcut);
    // A shortcut needs its action on a widget of the active window. As items of the pop-up menu
    // alone, these two would not react to their keys.
    addAction(PopupGoTo);
    addAction(PopupCopyFrame);
    // A plain widget takes no keyboard focus by default. With this the video gets it by a click or
    // by Tab, and key presses reach the event filter.
    VideoWindow->setFocusPolicy(Qt::StrongFocus);
    VideoWindow->installEventFilter(this);
    TrackBar->installEventFilter(this);
    // A focused button would otherwise use the space bar and the arrow keys for itself. The search
    // covers nested buttons too, but just those that exist now, so buttons created later are not
    // filtered.
    for (QAbstractButton *button : ClientArea->findChildren<QAbstractButton *>())
        button->installEventFilter(this);
    connect(MediaPlayer, &platform::Player::SeekFinished, this, [this] {
        RunHandler([this] {
            // This signal drives a capture series: each finished seek takes one capture, which
            // starts the next seek. Outside a series the exact position is shown unless the video
            // is playing, when TrackBarTimer writes the status text.
            if (CaptureSeriesRunning())
                CaptureSeriesStep();
            else if (MediaPlayer->State() != platform::Player::gsPlaying)
                ShowExactPosition();
        });
    });
}

// Returns true when the key was used for the player, false when it should keep its usual meaning,
// as it does while no media is open.
bool MainWindow::HandlePlayerKey(QKeyEvent *event)
{
    // Arrow keys can carry the keypad modifier, on macOS for instance, so it is ignored. Other
    // modifiers have to match exactly: Ctrl+Left is not taken.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!MediaPlayer->HasMedia())
        return false;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Space) {
        if (MediaPlayer->State() == platform::Player::gsPlaying)
            btPauseClick();
        else
            btPlayClick();
        return true;
    }
    if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const qint64 step = mods == Qt::ShiftModifier ? kShortSkipMs : kLongSkipMs;
        // From 12000 ms, Left goes to 7000 and Shift+Left to 11000. GoTo deals with targets
        // outside the video.
        GoTo(MediaPlayer->Position() + (event->key() == Qt::Key_Left ? -step : step));
        return true;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Comma) {
        FrameBackClick();
        return true;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Period) {
        FrameForwardClick();
        return true;
    }
    return false;
}

// A step waits for the one before it (a key held down steps frame by frame).
void MainWindow::FrameBackClick()
{
    WaitForFrame();
    MediaPlayer->StepFrame(false);
}

void MainWindow::FrameForwardClick()
{
    WaitForFrame();
    MediaPlayer->StepFrame(true);
}

void MainWindow::GoTo(qint64 ms)
{
    if (!MediaPlayer->HasMedia())
        return;
    const qint64 duration = MediaPlayer->Duration();
    // In a video of 60000 ms a target of -2000 becomes 0 and one of 65000 becomes 60000.
    MediaPlayer->SetPosition(std::clamp<qint64>(ms, 0, duration > 0 ? duration : ms));
    if (!MediaPlayer->Seeking())
        StatusBar->showMessage(
            tr("This stream cannot seek exactly: it went to the nearest point it can."));
}

void MainWindow::GoToClick()
{
    if (!MediaPlayer->HasMedia())
        return;
    // The frame rate lets the dialog turn a frame number into a time. Its target is in
    // milliseconds, and GoTo checks for media again, since events are handled while the dialog is
    // open.
    GoToDialog dialog(MediaPlayer->FrameRate(), this);
    if (dialog.exec() == QDialog::Accepted)
        GoTo(dialog.Target());
}

// Keeps handling events until the player has finished its seek or step, or until 5 seconds have
// passed. It does not report which, so callers carry on in either case. Other handlers can run
// during the wait, so state read before the call may have changed after it.
void MainWindow::WaitForFrame()
{
    const QDeadlineTimer deadline(kFrameWaitMs);
    while (MediaPlayer->Seeking() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void MainWindow::CopyFrameClick()
{
    // Without the wait, a copy right after a step could take the frame before it.
    WaitForFrame();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (!VideoWindow->GetCurrentFrame(stream, CaptureAsShown->isChecked())) {
        platform::Beep();
        return;
    }
    // data() returns the whole buffer whatever the stream position is, so no rewind is needed
    // after writing.
    QGuiApplication::clipboard()->setImage(QImage::fromData(stream.data(), "BMP"));
}

void MainWindow::ShowExactPosition()
{
    StatusBar->showMessage(ExactPositionText(MediaPlayer->PositionSeconds(),
                                             MediaPlayer->FrameRate(), MediaPlayer->Duration()));
}

QString MainWindow::ExactPositionText(double seconds, double frameRate, qint64 durationMs)
{
    // Rounded once, before it is split, so that the parts agree: 59.9996 s becomes 60000 ms and
    // reads 0:01:00.000. At 25 frames a second, 3723.48 s reads 1:02:03.480 (#93087). Negative
    // times count as 0.
    const qint64 ms = std::llround(std::max(0.0, seconds) * 1000.0);
    const auto clock = [](qint64 t) {
        return QStringLiteral("%1:%2:%3")
            .arg(t / 3600000)
            .arg(t / 60000 % 60, 2, 10, QLatin1Char('0'))
            .arg(t / 1000 % 60, 2, 10, QLatin1Char('0'));
    };
    QString text = tr("Position: %1.%2").arg(clock(ms)).arg(ms % 1000, 3, 10, QLatin1Char('0'));
    // Frames count from 0. Without a known frame rate the number is left out.
    if (frameRate > 0)
        text += QStringLiteral(" (#%1)").arg(std::llround(std::max(0.0, seconds) * frameRate));
    // The length to the nearest second (a DVD title's 7.96 s reads 0:00:08).
    return text + tr(" Duration: %1").arg(clock((durationMs + 500) / 1000 * 1000));
}

void MainWindow::CaptureEveryClick()
{
    if (!MediaPlayer->HasMedia() || CaptureSeriesRunning())
        return;
    CaptureEveryDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        StartCaptureSeries(dialog.IntervalMs(), dialog.Count());
}

void MainWindow::StartCaptureSeries(qint64 intervalMs, int count)
{
    // A count of 0 is allowed and means no limit.
    if (!MediaPlayer->HasMedia() || intervalMs <= 0 || count < 0)
        return;
    MediaPlayer->Pause();
    // For an unlimited series Remaining is -1: CaptureSeriesStep counts down just above 0 and
    // stops at exactly 0, so -1 is never used up. The first capture is at the current position:
    // from 5000 ms, every 2000 ms and 3 times, gives 5000, 7000 and 9000.
    FSeries = {MediaPlayer->Position(), intervalMs, count == 0 ? -1 : count, 0, count};
    // The button is created for the first series and afterwards just hidden and shown again.
    if (!CancelSeriesButton) {
        CancelSeriesButton = new QPushButton(tr("Cancel"), StatusBar);
        CancelSeriesButton->setObjectName(QStringLiteral("CancelCaptureSeries"));
        connect(CancelSeriesButton, &QPushButton::clicked, this,
                Handler(this, &MainWindow::CancelCaptureSeries));
        StatusBar->addPermanentWidget(CancelSeriesButton);
    }
    CancelSeriesButton->show();
    // Seeks even though the player is already there, so that the first capture is started by
    // SeekFinished like the others.
    MediaPlayer->SetPosition(FSeries.Next);
    // Without a seek no SeekFinished would follow and the series would never move on, so it ends
    // here. The message comes after CancelCaptureSeries because that writes one of its own.
    if (!MediaPlayer->Seeking()) {
        CancelCaptureSeries();
        StatusBar->showMessage(tr("This stream cannot seek: no captures taken."));
    }
}

// One capture of the series, once the player shows the frame it went to;
// then on to the next one, or the end.
void MainWindow::CaptureSeriesStep()
{
    CaptureButtonClick();
    ++FSeries.Done;
    if (FSeries.Remaining > 0)
        --FSeries.Remaining;
    FSeries.Next += FSeries.Interval;
    // A position exactly at the end is still captured. With a duration of 10000 ms, a next
    // position of 11000 ends the series.
    const bool atEnd = MediaPlayer->Ended() || FSeries.Next > MediaPlayer->Duration();
    StatusBar->showMessage(
        FSeries.Total > 0
            ? tr("Capturing every %1 s: %2 of %3")
                  .arg(FSeries.Interval / 1000.0)
                  .arg(FSeries.Done)
                  .arg(FSeries.Total)
            : tr("Capturing every %1 s: %2").arg(FSeries.Interval / 1000.0).arg(FSeries.Done));
    if (FSeries.Remaining == 0 || atEnd) {
        CancelCaptureSeries();
        return;
    }
    // Returns at once. The next step runs when this seek has finished.
    MediaPlayer->SetPosition(FSeries.Next);
}

// Ends a series in each case: by the Cancel button, after the last capture, or when the stream
// cannot seek.
void MainWindow::CancelCaptureSeries()
{
    // Kept for the message, since the reset on the next line clears it.
    const int done = FSeries.Done;
    FSeries = {};
    if (CancelSeriesButton)
        CancelSeriesButton->hide();
    StatusBar->showMessage(tr("%1 captures taken.").arg(done));
}

} // namespace app
