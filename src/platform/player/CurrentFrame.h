#pragma once
// Reads the frame the player currently shows, after the frame pipeline's
// filters and turned upright as the stream asks, at the video's coded size:
// the player returns the picture at its display size (a 720 x 480 16:9 title
// comes back 853 x 480), so it is resampled back to the decoded width and
// height when the two differ. Use on the thread that owns the graph.
#include <QIODevice>
#include <QImage>

struct mpv_handle;

namespace platform
{

class CurrentFrame
{
public:
    // The current frame in Format_BGR888, at the coded size (a phone video's
    // upright: its coded width and height swapped), or as shown (`shown`:
    // square pixels); a null image when nothing is open or no frame exists yet.
    static QImage Grab(mpv_handle *handle, bool shown = false);

    // The current frame as the player shows it (display aspect, rotation
    // applied) and, when `coded` is set, at the coded size as Grab gives it,
    // both from one read of the player. Null images when there is no frame.
    struct TShot {
        QImage Shown;
        QImage Coded;
    };
    static TShot GrabShown(mpv_handle *handle, bool coded);

    // Writes the current frame as a complete BMP file image into `stream` and
    // rewinds it to its start. False, with nothing written, when there is no frame.
    static bool Write(mpv_handle *handle, QIODevice &stream, bool shown = false);
};

} // namespace platform
