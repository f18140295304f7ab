/*
 * Keeps slider and player in step both ways, one slider step being one timer interval: ticks move
 * the slider with its signals blocked, and value changes made elsewhere become seeks.
 */
#include "SeekBar.h"

#include "platform/player/Player.h"

#include <QSignalBlocker>

namespace platform
{

SeekBar::SeekBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(60);
    setRange(0, 0);
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &SeekBar::TimerTick);
    connect(this, &QSlider::valueChanged, this, &SeekBar::OnValueChanged);
    FTimer.start();
}

void SeekBar::SetTimerInterval(int ms)
{
    // TimerTick divides by the interval, so it must not be 0.
    FTimer.setInterval(std::max(1, ms));
}

void SeekBar::TimerTick()
{
    if (!FPlayer || !FPlayer->HasMedia() || FPlayer->State() != Player::gsPlaying)
        return;
    const qint64 position = FPlayer->Position();
    const qint64 duration = FPlayer->Duration();
    const int step = TimerInterval();
    {
        // Following the graph is no user move: no seek.
        const QSignalBlocker blocker(this);
        setRange(0, static_cast<int>(duration / step));
        if (!isSliderDown())
            setValue(static_cast<int>(position / step));
    }
    // Emitted after the blocker's scope ends, because a blocked slider would not send this signal
    // either.
    emit OnTimer(this, position, duration);
}

void SeekBar::OnValueChanged(int value)
{
    // With a 1000 ms interval, value 42 seeks to 42000 ms.
    if (FPlayer)
        FPlayer->SetPosition(static_cast<qint64>(value) * TimerInterval());
}

} // namespace platform
