#pragma once
// One frame of a video file as a picture: of an AVI file at its coded size, of
// any other container FFmpeg reads as the player shows it. Either way the
// frame goes through the frame pipeline first (platform/ffmpeg/FrameFilter.h:
// an interlaced frame deinterlaced, an HDR one tone-mapped). Plain functions;
// safe on any thread, one call per file: every demuxer and decoder object is
// made and released inside the call.
#include <QImage>
#include <QSize>
#include <QString>

namespace imgutils
{

// Grabs the frame at `framePos` percent (0..100) of the first video stream
// of `fileName` into `bitmap` (24-bit): frame number framePos x length div 100,
// 0 when framePos is 0; a frame number at or past the end takes the last frame.
// The frame travels as a BMP file image in memory, as a frame grabbed from a
// video always has. Returns 0, or -1 when the file is missing, is no AVI file,
// has no video stream, no usable decoder, or no frame could be decoded.
int GrabVideoFrame(const QString &fileName, int framePos, QImage &bitmap);

// The longest GrabVideoFrame reads one file: a broken index or an endless
// stream gives up then.
inline constexpr int VideoReadLimitMs = 5000;

// The same frame of a video in any container FFmpeg reads: `demuxer` is tried
// first, then the other video demuxers of the kind table (never one that
// follows references to other files or addresses). The picture is as the
// player shows it: at square pixels (a 16:9 DVD title 16:9 wide, its height
// kept) and turned upright as the stream asks. The whole read stops at
// VideoReadLimitMs or at the thread's stop request. With a non-empty `cover`
// the picture is converted straight to the smallest size that still covers
// that box, keeping its aspect (never enlarged), so a thumbnail of an 8K video
// never holds the whole frame twice more (nor as a BMP file image: the
// converted rows are the picture); `natural` (when given) receives
// the size of the whole picture as shown. Returns 0 or -1 as GrabVideoFrame
// does.
int GrabVideoFrame(const QString &fileName, const QByteArray &demuxer, int framePos, QImage &bitmap,
                   QSize cover = QSize(), QSize *natural = nullptr);

// The frame shown at `ms` (the first frame at or after it; the last one of a
// stream that ends first) of a video in any container FFmpeg reads, as
// GrabVideoFrame shows it, reading for at most `limitMs` (0: no limit but the
// thread's stop request); `at` receives the frame's time in milliseconds.
// Returns 0 or -1 as GrabVideoFrame does.
int GrabVideoFrameAt(const QString &fileName, qint64 ms, int limitMs, QImage &bitmap, qint64 &at);

} // namespace imgutils
