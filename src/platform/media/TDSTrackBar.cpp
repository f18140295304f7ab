/*
 * Converts playback time to slider steps of one timer interval on each tick, and slider values
 * back to milliseconds for a seek; both directions must use the same interval.
 */
#include "TDSTrackBar.h"

#include "platform/player/TFilterGraph.h"

#include <QSignalBlocker>

namespace platform
{

TDSTrackBar::TDSTrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(60);
    setRange(0, 0);
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TDSTrackBar::TimerTick);
    connect(this, &QSlider::valueChanged, this, &TDSTrackBar::OnValueChanged);
    FTimer.start();
}

void TDSTrackBar::SetTimerInterval(int ms)
{
    // The floor of 1 keeps the divisions in TimerTick from dividing by zero.
    FTimer.setInterval(std::max(1, ms));
}

void TDSTrackBar::TimerTick()
{
    if (!FFilterGraph || !FFilterGraph->HasMedia() ||
        FFilterGraph->State() != TFilterGraph::gsPlaying)
        return;
    const qint64 position = FFilterGraph->Position();
    const qint64 duration = FFilterGraph->Duration();
    const int step = TimerInterval();
    {
        // Following the graph is no user move: no seek.
        const QSignalBlocker blocker(this);
        // At 1000 ms, a duration of 90500 gives the range 0 to 90, and position 42700 gives value
        // 42.
        setRange(0, static_cast<int>(duration / step));
        // While the user holds the handle, playback must not pull it away.
        if (!isSliderDown())
            setValue(static_cast<int>(position / step));
    }
    emit OnTimer(this, position, duration);
}

void TDSTrackBar::OnValueChanged(int value)
{
    if (FFilterGraph)
        FFilterGraph->SetPosition(static_cast<qint64>(value) * TimerInterval());
}

} // namespace platform
