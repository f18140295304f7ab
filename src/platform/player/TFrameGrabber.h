#pragma once
// Reads single frames of a video file without showing it: a player of its own
// with no video or sound output, opened paused, moved by exact seeks. Each
// frame comes back as a capture of the frame on screen would (CurrentFrame:
// the video's coded size, 24 bits).
//
// Threading: used on one thread, the one that created it; that thread needs an
// event dispatcher (any QThread has one) but must not be inside another wait
// of this object. Every wait is bounded (Timeout) and processes only that
// thread's events, so grabbers on different threads run side by side.
#include <QImage>
#include <QString>
#include <memory>

namespace platform
{

class TFilterGraph;

class TFrameGrabber
{
public:
    // The longest an open or a seek may take, in milliseconds.
    static constexpr int Timeout = 15000;

    TFrameGrabber();
    ~TFrameGrabber();
    TFrameGrabber(const TFrameGrabber &) = delete;
    TFrameGrabber &operator=(const TFrameGrabber &) = delete;

    // Opens `path` (a regular file) in place of what was open. Throws
    // EGraphError when the player cannot open it, std::runtime_error when it
    // holds no video, is a playlist rather than a video, or has no known length.
    void Open(const QString &path);

    // Length of the open video in milliseconds, and its frame rate (0 when the
    // file does not say).
    qint64 Duration() const { return FDuration; }
    double FrameRate() const { return FFrameRate; }

    // The frame shown at `ms` after an exact seek there. Throws EGraphError when
    // the player refuses the seek, std::runtime_error when it does not finish
    // within Timeout or no frame can be read.
    QImage GrabAt(qint64 ms);

private:
    std::unique_ptr<TFilterGraph> FGraph;
    qint64 FDuration = 0;
    double FFrameRate = 0;
};

} // namespace platform
