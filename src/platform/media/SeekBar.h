#pragma once
// The seek bar: a horizontal slider bound to the graph. While the graph plays it
// reads position and duration every TimerInterval milliseconds, sets its range to
// the duration in TimerInterval steps, follows the position and raises OnTimer;
// when the user moves it, the graph seeks exactly to the new position.
//
// Threading and ownership: UI thread only; owns its timer, not the graph.
#include "platform/player/Player.h"

#include <QPointer>
#include <QSlider>
#include <QTimer>

namespace platform
{

class SeekBar : public QSlider
{
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);

    void SetPlayer(Player *graph) { FPlayer = graph; }
    Player *MediaPlayer() const { return FPlayer; }

    int TimerInterval() const { return FTimer.interval(); }
    void SetTimerInterval(int ms);

    // One timer step: what the timer does while the graph plays.
    void TimerTick();

signals:
    // Position and duration in milliseconds.
    void OnTimer(QObject *sender, qint64 position, qint64 duration);

private:
    void OnValueChanged(int value);

    QPointer<Player> FPlayer;
    QTimer FTimer;
};

} // namespace platform
