#include "TSheetFrames.h"

#include <cmath>
#include <numeric>

namespace app
{

QList<qint64> TSheetFrames::Positions(qint64 duration, double frameRate)
{
    QList<qint64> times;
    const qint64 frames = frameRate > 0 ? std::llround(duration * frameRate / 1000.0) : 0;
    if (frames > 0 && frames < FrameCount) {
        // An exact seek shows the first frame that starts at or after its
        // target, so frame i is asked for at (or just before) its start.
        for (qint64 i = 0; i < frames; ++i)
            times << qint64(std::floor(i * 1000.0 / frameRate));
        return times;
    }
    for (int k = 0; k < FrameCount; ++k)
        times << duration * (2 * k + 1) / (2 * FrameCount);
    return times;
}

void TSheetFrames::OpenSegment(const QString &path)
{
    if (FOpen == path)
        return;
    FOpen.clear();
    FGrabber.Open(path);
    FOpen = path;
}

QList<qint64> TSheetFrames::Lengths(const QStringList &segments, double &frameRate)
{
    // Each file is opened for its length once; a DVD's titles are measured
    // before the longest is grabbed.
    QList<qint64> lengths;
    for (const QString &path : segments) {
        if (!FMeasured.contains(path)) {
            OpenSegment(path);
            FMeasured.insert(path, {FGrabber.Duration(), FGrabber.FrameRate()});
        }
        const TMeasure &measure = FMeasured[path];
        lengths << measure.Length;
        if (lengths.size() == 1)
            frameRate = measure.FrameRate;
    }
    return lengths;
}

qint64 TSheetFrames::Duration(const QStringList &segments)
{
    double frameRate = 0;
    const QList<qint64> lengths = Lengths(segments, frameRate);
    return std::accumulate(lengths.begin(), lengths.end(), qint64(0));
}

QList<QImage> TSheetFrames::Grab(const QStringList &segments,
                                 const std::function<void(int)> &progress)
{
    // The first segment's frame rate stands for the whole title.
    double frameRate = 0;
    const QList<qint64> lengths = Lengths(segments, frameRate);
    const qint64 total = std::accumulate(lengths.begin(), lengths.end(), qint64(0));

    QList<QImage> frames;
    for (qint64 at : Positions(total, frameRate)) {
        // The segment that plays at `at`, and the time within it.
        qsizetype s = 0;
        while (s + 1 < lengths.size() && at >= lengths[s]) {
            at -= lengths[s];
            ++s;
        }
        OpenSegment(segments[s]);
        frames << FGrabber.GrabAt(at);
        if (progress)
            progress(int(frames.size()));
    }
    return frames;
}

} // namespace app
