#pragma once
// Reads single frames of a video file without showing it: a player of its own
// with no video or sound output, opened paused, moved by exact seeks. Each
// frame comes back as the player shows it (display aspect and rotation
// applied) and, when asked, as a capture of the frame on screen would take it
// (CurrentFrame: the video's coded size, 24 bits).
//
// Threading: used on one thread, the one that created it; that thread needs an
// event dispatcher (any QThread has one) but must not be inside another wait
// of this object. Every wait is bounded (Timeout) and processes only that
// thread's events, so grabbers on different threads run side by side.
#include "platform/ffmpeg/FramePipeline.h"

#include <QImage>
#include <QString>
#include <memory>

namespace platform
{

class Player;

class TFrameGrabber
{
public:
    // The longest an open or a seek may take, in milliseconds.
    static constexpr int Timeout = 15000;

    // `decoderThreads` limits the player's decoding threads (0: its own choice);
    // `deinterlace` is the frame pipeline's mode.
    explicit TFrameGrabber(int decoderThreads = 0,
                           DeinterlaceMode deinterlace = DeinterlaceMode::Auto);
    ~TFrameGrabber();
    TFrameGrabber(const TFrameGrabber &) = delete;
    TFrameGrabber &operator=(const TFrameGrabber &) = delete;

    // Opens `path` (a regular file) in place of what was open. Throws
    // EGraphError when the player cannot open it, std::runtime_error when it
    // holds no video (also when its only picture is cover art), is a playlist
    // rather than a video, has no known length or cannot be searched.
    void Open(const QString &path);

    // Length of the open video in milliseconds, and its frame rate (0 when the
    // file does not say).
    qint64 Duration() const { return FDuration; }
    double FrameRate() const { return FFrameRate; }

    // Whether the open video is HDR (PQ or HLG). The player's filters would
    // tone-map every frame its exact seeks decode on their way to the target,
    // so a reader of single frames serves such a video faster (the sheets do).
    bool HdrSource() const;
    // The coded size of the open video's pictures and the clockwise turn that
    // shows them upright.
    QSize CodedSize() const;
    int Rotation() const;

    // What the open file is, as a sheet's header names it.
    struct TInfo {
        qint64 FileSize = 0;
        int Width = 0; // as shown
        int Height = 0;
        QString VideoCodec;
        QString AudioCodec; // empty: no sound
    };
    TInfo Info() const;

    // One frame: as shown, at the coded size when asked, and the time it
    // shows. `PastEnd`: the seek ran into the real end of the file before its
    // target (a truncated file whose header promises more); the frame is then
    // the last one there is, and `At` its time.
    struct TFrame {
        QImage Shown;
        QImage Coded;
        qint64 At = 0;
        bool PastEnd = false;
    };

    // The frame shown at `ms` after an exact seek there. Throws EGraphError when
    // the player refuses the seek, std::runtime_error when it does not finish
    // within Timeout, lands far from its target, or no frame can be read.
    TFrame GrabAt(qint64 ms, bool coded);

private:
    std::unique_ptr<Player> FGraph;
    qint64 SeekTo(qint64 ms);
    qint64 FDuration = 0;
    double FFrameRate = 0;
};

} // namespace platform
