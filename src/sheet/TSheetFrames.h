#pragma once
// The frames of one sheet: the video (its files one after the other), or the
// part of it between --from and --to, is cut into as many equal spans as the
// sheet has tiles and the frame at the centre of each is grabbed. A video of
// fewer frames than tiles gives each of its frames once, in order. With
// SkipBlank black or frozen stretches at the start and end (leaders,
// credits) are left out before the spans are laid, and each span takes the
// best of several frames across it: not black, flat or a near repeat of the
// tile before, and of those the one with the most detail and colours. A file that ends
// before the length its header states has its spans laid anew over what can
// really be read.
//
// Runs on the thread that creates it (see TFrameGrabber); holds one player.
#include "TFileName.h"
#include "platform/player/TFrameGrabber.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace sheet
{

class TSheetFrames
{
public:
    static constexpr int FrameCount = 10;

    explicit TSheetFrames(int decoderThreads = 0,
                          platform::DeinterlaceMode deinterlace = platform::DeinterlaceMode::Auto)
        : FGrabber(decoderThreads, deinterlace)
    {
    }

    // Times in milliseconds of the `count` frames to take from `from` to `to`
    // of a video at `frameRate` frames a second (0: unknown, taken as long enough).
    static QList<qint64> Positions(qint64 from, qint64 to, double frameRate, int count);

    // Total length in milliseconds of `segments` played one after the other.
    // Throws platform::EGraphError when one cannot be opened.
    qint64 Duration(const QStringList &segments);

    struct TGrabOptions {
        int Count = FrameCount;
        qint64 From = 0;
        qint64 To = -1; // -1: the end
        bool SkipBlank = false;
        bool Coded = false; // also each frame at the coded size
    };
    struct TTile {
        QImage Shown;
        QImage Coded;
        qint64 At = 0; // time of the frame in the whole video
    };

    // The frames of `segments`, calling `progress(k)` after the k-th (1-based).
    // Throws platform::EGraphError or std::runtime_error with the reason.
    QList<TTile> Grab(const QStringList &segments, const TGrabOptions &options,
                      const std::function<void(int)> &progress);

    // What a sheet's header says of `segments` (after Grab): name, size,
    // length, picture size (`shown`, the size a frame is shown at, when
    // known), codecs and bit rate, one item a line.
    QStringList Facts(const QString &label, const QStringList &segments, const QSize &shown = {});

private:
    platform::TFrameGrabber FGrabber;
    QString FOpen;                  // the segment the grabber has open
    TFileName::TOpenable FOpenable; // the name it was opened by
    struct TMeasure {
        qint64 Length = 0;
        double FrameRate = 0;
    };
    QHash<QString, TMeasure> FMeasured; // files measured so far

    void OpenSegment(const QString &path);
    // Lengths of `segments` in milliseconds; `frameRate` is the first one's.
    QList<qint64> Lengths(const QStringList &segments, double &frameRate);
    // The frame at `at` of the whole video; false (and the segment's real
    // length recorded) when that segment ends before its stated length.
    bool GrabOne(const QStringList &segments, qint64 at, bool coded, TTile &tile);
    // A telling frame of the span around `centre` (`half` either side).
    platform::TFrameGrabber::TFrame GrabDecoded(const QString &path, qint64 ms, bool coded);
    bool GrabTelling(const QStringList &segments, qint64 centre, qint64 half, bool coded,
                     const QImage &previous, TTile &tile);
    // Where the pictures begin, probing from `edge` by `step` (backwards
    // when it is negative) up to `probes` times; nullopt when a segment
    // turned out shorter than it said.
    std::optional<qint64> PictureEdge(const QStringList &segments, qint64 edge, qint64 step,
                                      int probes);
};

} // namespace sheet
