#pragma once
// The ten frames of one sheet: the video (its files one after the other) is cut
// into ten equal spans and the frame at the centre of each is grabbed, as a
// capture of the frame on screen would take it. A video of fewer than ten
// frames gives each of its frames once, in order.
//
// Runs on the thread that creates it (see TFrameGrabber); holds one player.
#include "platform/player/TFrameGrabber.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

namespace app
{

class TSheetFrames
{
public:
    static constexpr int FrameCount = 10;

    // Times in milliseconds of the frames to take from a video `duration` ms
    // long at `frameRate` frames a second (0: unknown, taken as long enough).
    static QList<qint64> Positions(qint64 duration, double frameRate);

    // Total length in milliseconds of `segments` played one after the other.
    // Throws platform::EGraphError when one cannot be opened.
    qint64 Duration(const QStringList &segments);

    // The frames of `segments`, calling `progress(k)` after the k-th (1-based).
    // Throws platform::EGraphError.
    QList<QImage> Grab(const QStringList &segments, const std::function<void(int)> &progress);

private:
    platform::TFrameGrabber FGrabber;
    QString FOpen; // the segment the grabber has open
    struct TMeasure {
        qint64 Length = 0;
        double FrameRate = 0;
    };
    QHash<QString, TMeasure> FMeasured; // files measured so far

    void OpenSegment(const QString &path);
    // Lengths of `segments` in milliseconds; `frameRate` is the first one's.
    QList<qint64> Lengths(const QStringList &segments, double &frameRate);
};

} // namespace app
