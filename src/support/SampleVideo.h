#pragma once
// Writes short generated videos with FFmpeg's encoders: the test clips, the
// benchmark clips and the demo's bundled sample. Every frame shows four
// coloured quadrants (QuadrantColour) and a white bar in the middle band that
// moves from left to right over the clip, so frames at different times differ;
// or, with `spans`, flat colours that tell which part of the clip a frame is from.
// An optional mono sine tone makes the clip audible. Stateless; any thread.
#include <QColor>
#include <QString>

namespace support
{

struct SampleVideoFormat {
    int width = 720;
    int height = 480;
    int sarNum = 1; // sample (pixel) aspect ratio
    int sarDen = 1;
    int fps = 25;
    int frames = 50;
    QString container = QStringLiteral("avi"); // FFmpeg muxer name: avi, vob, matroska ...
    QString videoCodec = QStringLiteral("mpeg4");
    QString audioCodec; // empty: no audio; otherwise e.g. pcm_s16le, mp2
    int sampleRate = 48000;
    double toneHz = 440.0;
    double toneAmplitude = 0.5; // of full scale
    // When above zero, every frame is one flat colour instead: SpanColour(
    // firstSpan + k) for the frames of the k-th of `spans` equal parts of the clip.
    int spans = 0;
    int firstSpan = 0;
    // Of every `blackEvery` frames, the middle `blackLength` are black.
    int blackEvery = 0;
    int blackLength = 0;
    // The first `blackLead` and the last `blackTail` frames are black.
    int blackLead = 0;
    int blackTail = 0;
    // The bottom `stripeRows` rows of every frame are black.
    int stripeRows = 0;
    // Clockwise rotation the player is told to show the video with (0, 90,
    // 180, 270), as phones record it.
    int rotation = 0;
    // The video stream is a single still picture attached as cover art, as
    // sound files carry it (use with an audio codec, videoCodec "mjpeg" and a
    // container that holds cover art: "mp4", "mp3").
    bool coverArt = false;
    // Frames from `gapAt` on are stamped `gapFrames` frames later, as in a
    // recording that was paused: the clip's length counts the gap.
    int gapAt = 0;
    int gapFrames = 0;
    // B-frames between the others (codecs that have them: mpeg4, libx264).
    int bFrames = 0;
};

class SampleVideo
{
public:
    // Writes the clip to `path`; throws std::runtime_error when FFmpeg fails.
    static void Write(const QString &path, const SampleVideoFormat &format);

    // Colour of quadrant 0 (top left), 1 (top right), 2 (bottom left), 3 (bottom right).
    static QColor QuadrantColour(int quadrant);

    // Colour of span `span` (0 to 9, then repeating) of a clip made with `spans`.
    static QColor SpanColour(int span);

    // Left edge of the moving bar in frame `index` of a clip `width` wide with `frames` frames.
    static int BarLeft(int index, int frames, int width);
};

} // namespace support
