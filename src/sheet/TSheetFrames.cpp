#include "TSheetFrames.h"

#include "imgutils/VideoFrame.h"
#include "platform/ffmpeg/FfmpegPtr.h"

#include "TFrameLook.h"
#include "TSheetAnnotation.h"

#include <QLocale>
#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace sheet
{

namespace
{

std::runtime_error FramesError(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// The codec of the first sound stream of the file `path`, read by FFmpeg
// (the sheet's player plays no sound and so names none); empty when it has none.
QString AudioCodecOf(const QString &path)
{
    const platform::TFfmpegLibrary *ffmpeg = platform::TFfmpegLibrary::Get();
    if (!ffmpeg)
        return {};
    const TFileName::TOpenable openable(path);
    AVFormatContext *raw = nullptr;
    AVDictionary *options = nullptr;
    ffmpeg->av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int rc =
        ffmpeg->avformat_open_input(&raw, openable.Name().toUtf8().constData(), nullptr, &options);
    ffmpeg->av_dict_free(&options);
    if (rc < 0)
        return {};
    const std::unique_ptr<AVFormatContext, platform::InputFormatClose> format(raw);
    if (ffmpeg->avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *stream = format->streams[i]->codecpar;
        if (stream->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const AVCodec *codec = ffmpeg->avcodec_find_decoder(stream->codec_id);
        return codec ? QString::fromLatin1(codec->name) : QStringLiteral("unknown sound");
    }
    return {};
}

} // namespace

QList<qint64> TSheetFrames::Positions(qint64 from, qint64 to, double frameRate, int count)
{
    QList<qint64> times;
    const qint64 length = to - from;
    const qint64 frames = frameRate > 0 ? std::llround(length * frameRate / 1000.0) : 0;
    if (frames > 0 && frames < count) {
        // An exact seek shows the first frame that starts at or after its
        // target, so frame i is asked for at (or just before) its start.
        for (qint64 i = 0; i < frames; ++i)
            times << from + qint64(std::floor(i * 1000.0 / frameRate));
        return times;
    }
    for (int k = 0; k < count; ++k)
        times << from + length * (2 * k + 1) / (2 * count);
    return times;
}

void TSheetFrames::OpenSegment(const QString &path)
{
    if (FOpen == path)
        return;
    FOpen.clear();
    FOpenable = TFileName::TOpenable(path);
    FGrabber.Open(FOpenable.Name());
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

bool TSheetFrames::GrabOne(const QStringList &segments, qint64 at, bool coded, TTile &tile)
{
    // The segment that plays at `at`, and the time within it.
    qsizetype s = 0;
    qint64 start = 0;
    while (s + 1 < segments.size() && at - start >= FMeasured[segments[s]].Length) {
        start += FMeasured[segments[s]].Length;
        ++s;
    }
    OpenSegment(segments[s]);
    platform::TFrameGrabber::TFrame frame = FGrabber.HdrSource()
                                                ? GrabDecoded(segments[s], at - start, coded)
                                                : FGrabber.GrabAt(at - start, coded);
    if (frame.PastEnd) {
        // The file really ends with the frame reached: one frame more.
        TMeasure &measure = FMeasured[segments[s]];
        const qint64 frameMs = measure.FrameRate > 0 ? std::llround(1000 / measure.FrameRate) : 40;
        measure.Length = std::min(measure.Length - 1, frame.At + frameMs);
        return false;
    }
    tile = {std::move(frame.Shown), std::move(frame.Coded), start + frame.At};
    return true;
}

// The frame at `ms` of `path` read by the panel's reader of single frames,
// which runs the frame pipeline on that frame alone (the player would tone-map
// every frame on the way to it); its coded picture is the shown one brought
// back to the coded size, upright.
platform::TFrameGrabber::TFrame TSheetFrames::GrabDecoded(const QString &path, qint64 ms,
                                                          bool coded)
{
    platform::TFrameGrabber::TFrame frame;
    if (imgutils::GrabVideoFrameAt(path == FOpen ? FOpenable.Name() : path, ms,
                                   platform::TFrameGrabber::Timeout, frame.Shown, frame.At) != 0)
        throw std::runtime_error(QStringLiteral("no frame at %1 ms").arg(ms).toStdString());
    const double frameRate = FGrabber.FrameRate();
    const qint64 slack =
        std::max<qint64>(3 * (frameRate > 0 ? std::llround(1000 / frameRate) : 40), 250);
    frame.PastEnd = frame.At < ms - slack;
    if (coded) {
        QSize size = FGrabber.CodedSize();
        if (platform::FramePipeline::QuarterTurns(FGrabber.Rotation()) % 2 != 0)
            size.transpose();
        frame.Coded =
            size.isEmpty() || size == frame.Shown.size()
                ? frame.Shown
                : frame.Shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return frame;
}

bool TSheetFrames::GrabTelling(const QStringList &segments, qint64 centre, qint64 half, bool coded,
                               const QImage &previous, TTile &tile)
{
    // Three frames across the span, the best of them taken; failing a good
    // one, frames between and farther out; failing all, the most varied.
    static constexpr double kAcross[] = {0, -0.5, 0.5};
    static constexpr double kFarther[] = {-0.25, 0.25, -0.75, 0.75};
    const TFrameLook before(previous);
    TTile best, varied;
    double bestScore = -1, bestSpread = -1;
    const auto consider = [&](double offset) {
        TTile candidate;
        if (!GrabOne(segments, centre + qint64(offset * half), coded, candidate))
            return false;
        const TFrameLook look(candidate.Shown);
        if (!look.Poor(before) && look.Score() > bestScore) {
            bestScore = look.Score();
            best = std::move(candidate);
        } else if (look.Poor(before) && look.Spread() > bestSpread + 0.5) {
            bestSpread = look.Spread();
            varied = std::move(candidate);
        }
        return true;
    };
    for (const double offset : kAcross)
        if (!consider(offset))
            return false;
    for (const double offset : kFarther)
        if (bestScore < 0 && !consider(offset))
            return false;
    tile = std::move(bestScore >= 0 ? best : varied);
    return true;
}

std::optional<qint64> TSheetFrames::PictureEdge(const QStringList &segments, qint64 edge,
                                                qint64 step, int probes)
{
    // Black frames are passed; the first picture after them starts the
    // video, unless it stays the same over two probes or more before the
    // video changes (a frozen leader or a title card); a video that never
    // changes within the probes starts at its first picture.
    TFrameLook first;
    qint64 firstAt = edge;
    int firstProbe = -1;
    for (int k = 0; k < probes; ++k) {
        const qint64 at = edge + k * step;
        TTile tile;
        if (!GrabOne(segments, at, false, tile))
            return std::nullopt;
        const TFrameLook look(tile.Shown);
        if (look.Blank())
            continue;
        if (firstProbe < 0) {
            first = look;
            firstAt = at;
            firstProbe = k;
        } else if (look.Difference(first) >= TFrameLook::SameDifference) {
            return k - firstProbe >= 2 ? at : firstAt;
        }
    }
    return firstAt;
}

QList<TSheetFrames::TTile> TSheetFrames::Grab(const QStringList &segments,
                                              const TGrabOptions &options,
                                              const std::function<void(int)> &progress)
{
    // The first segment's frame rate stands for the whole title.
    double frameRate = 0;
    Lengths(segments, frameRate);
    // Each pass that finds a file shorter than it said starts again over the
    // shorter length; the length only ever shrinks, so this ends.
    for (int pass = 0; pass < 8; ++pass) {
        const qint64 total = Duration(segments);
        qint64 from = options.From;
        qint64 to = options.To < 0 ? total : std::min(options.To, total);
        if (from >= to)
            throw FramesError(
                QStringLiteral("--from %1 lies past its end (%2)")
                    .arg(TSheetAnnotation::Clock(options.From), TSheetAnnotation::Clock(total)));
        if (options.SkipBlank &&
            Positions(from, to, frameRate, options.Count).size() == options.Count) {
            // The pictures between the leader and the credits, probed every
            // 4 % over the first and the last 40 %.
            const qint64 step = (to - from) / 25;
            const auto start = PictureEdge(segments, from, step, 11);
            const auto end = start ? PictureEdge(segments, to - step, -step, 11) : std::nullopt;
            if (!end)
                continue;
            if (*end > *start) {
                to = std::min(to, *end + step / 2);
                from = *start;
            }
        }
        const QList<qint64> times = Positions(from, to, frameRate, options.Count);
        const qint64 half = (to - from) / (2 * options.Count);
        QList<TTile> tiles;
        bool whole = true;
        for (qint64 at : times) {
            TTile tile;
            whole = options.SkipBlank && times.size() == options.Count
                        ? GrabTelling(segments, at, half, options.Coded,
                                      tiles.isEmpty() ? QImage() : tiles.back().Shown, tile)
                        : GrabOne(segments, at, options.Coded, tile);
            if (!whole)
                break;
            tiles << std::move(tile);
            if (progress)
                progress(int(tiles.size()));
        }
        if (whole)
            return tiles;
    }
    throw FramesError(QStringLiteral("it ends before its stated length, and its real end "
                                     "cannot be found"));
}

QStringList TSheetFrames::Facts(const QString &label, const QStringList &segments,
                                const QSize &shown)
{
    qint64 bytes = 0;
    struct stat st {
    };
    for (const QString &path : segments)
        if (TFileName::Stat(path, st))
            bytes += st.st_size;
    const qint64 length = Duration(segments);
    OpenSegment(segments.first());
    const platform::TFrameGrabber::TInfo info = FGrabber.Info();
    QString codecs = info.VideoCodec;
    const QString audio =
        info.AudioCodec.isEmpty() ? AudioCodecOf(segments.first()) : info.AudioCodec;
    if (!audio.isEmpty())
        codecs += QStringLiteral(" / ") + audio;
    // The size the pictures are shown at, turned as they are shown.
    QSize size = shown;
    if (size.isEmpty()) {
        size = QSize(info.Width, info.Height);
        if (platform::FramePipeline::QuarterTurns(FGrabber.Rotation()) % 2 != 0)
            size.transpose();
    }
    const qint64 kbps = length > 0 ? bytes * 8 / length : 0; // bits per ms = kbit/s
    const QLocale c = QLocale::c();
    return {
        label,
        QStringLiteral("%1 bytes (%2), %3")
            .arg(c.toString(bytes), c.formattedDataSize(bytes), TSheetAnnotation::Clock(length)),
        QStringLiteral("%1 x %2, %3, %4 kbit/s")
            .arg(size.width())
            .arg(size.height())
            .arg(codecs)
            .arg(kbps)};
}

} // namespace sheet
