#pragma once
// The one frame pipeline every still taken from a video goes through: the
// window's captures and what it shows, both contact sheets and the panel's
// video thumbnails. It says, for a source of given traits, which FFmpeg
// filters turn its decoded frames into the picture a good player shows:
//
//  - deinterlacing (bwdif, one frame out for each frame in, so frame numbers
//    and steps stay those of the stream): `Auto` deinterlaces the frames the
//    stream marks as interlaced and passes every other frame through as it is,
//    frame by frame; `On` every frame; `Off` none;
//  - HDR to SDR: a PQ (HDR10, HDR10+, Dolby Vision with an HDR10 base layer)
//    or HLG source is made linear, its BT.2020 gamut mapped to BT.709 and its
//    light tone-mapped with the Hable curve, scaled by the brightest light the
//    stream states (mastering display or content light level) where that is
//    believable, then coded as 8-bit BT.709 RGB. The curve works on the
//    brightest channel and scales the others with it, so hues do not shift.
//    libzimg (zscale) and FFmpeg's tonemap filter do all the colour work.
//
//  - rotation: the quarter turns the stream's display matrix asks for, last
//    (where the filters are the player's; a reader of single frames turns the
//    picture it makes with Upright instead).
//
// Display aspect (square pixels) is applied where the picture leaves the
// pipeline: DisplaySize gives its shown size.
//
// A plain value type and static functions; any thread.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace platform
{

enum class DeinterlaceMode { Auto, On, Off };

class FramePipeline
{
public:
    // The names the settings and the command line use: "auto", "on", "off".
    static QString ModeName(DeinterlaceMode mode);
    static std::optional<DeinterlaceMode> ParseMode(const QString &name);

    enum class Light { Standard, Pq, Hlg };

    // What the pipeline needs to know of a source's decoded frames.
    struct Traits {
        // FFmpeg's or the player's name of the pixel format ("yuv420p",
        // "yuv420p10le", "yuv420p10"); empty when unknown.
        QByteArray PixelFormat;
        Light Transfer = Light::Standard;
        // The brightest light the stream states, in cd/m²; 0 when it states none.
        double PeakNits = 0;
        // Whether the frame at hand is interlaced; unset when the filters are
        // built for a whole stream, whose frames may differ.
        std::optional<bool> Interlaced;
        // The clockwise turn in degrees that shows the pictures upright.
        int Rotation = 0;
    };

    // The filter graph for such frames in FFmpeg's filter graph syntax, one
    // input and one output; empty when the frames pass as they are.
    static QByteArray Filters(const Traits &traits, DeinterlaceMode mode);

    // The peak the tone curve maps to white, in cd/m²: the stated peak when
    // it is believable (above SDR white, below PQ's ceiling, which is what a
    // player assumes when nothing is stated), else a common mastering peak.
    static double ToneMapPeakNits(const Traits &traits);
    static constexpr double DefaultPeakNits = 1000;

    // Whether the deinterlacer takes frames of this pixel format as they are
    // (planar YUV and grey); other formats are never interlaced in practice,
    // and converting them would change pictures that need no deinterlacing.
    static bool DeinterlacerTakes(const QByteArray &pixelFormat);

    // The clockwise quarter turns (0..3) nearest to `degrees`.
    static int QuarterTurns(int degrees);

    // `picture` turned clockwise by `degrees` (a multiple of 90; anything
    // else is taken to the nearest one).
    static QImage Upright(const QImage &picture, int degrees);

    // The size a `coded` picture of pixel aspect `sarNum`:`sarDen` is shown
    // at with square pixels: its width stretched or squeezed, its height
    // kept. An unknown or unbelievable aspect (0, negative, more than 4:1
    // either way) leaves the size as coded.
    static QSize DisplaySize(QSize coded, int sarNum, int sarDen);
};

} // namespace platform
