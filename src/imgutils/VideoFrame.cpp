#include "VideoFrame.h"

#include "ImgKinds.h"
#include "platform/core/Cancel.h"
#include "platform/core/FileNameBytes.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"
#include "platform/ffmpeg/FfmpegPtr.h"
#include "platform/ffmpeg/FrameFilter.h"
#include "platform/graphics/BmpEncoder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace imgutils
{

namespace
{

// The pixels the search for a frame may decode: this many, and this many more
// for each byte of the file. A video's frames hold at least a few bits each
// (a real one many more), so a search through a whole real file stays within
// it; a tiny damaged file whose frames state tens of megapixels each is not
// decoded for seconds on its way to the wanted frame: the search stops and
// shows the last frame it decoded.
constexpr qint64 SearchPixelFloor = 64'000'000;
constexpr qint64 SearchPixelsPerFileByte = 16384;
// Nor may one frame hold more pixels than this, and this many more for each
// byte of the file (up to platform::limits::MaxPicturePixels): a frame of 36 million pixels is
// never coded in 400 bytes, but a damaged file may state it, and every
// buffer along the way (decoding, conversion, the picture) would be that
// large. The decoders refuse such a frame as soon as they read its size.
constexpr qint64 FramePixelFloor = 16'000'000;
constexpr qint64 FramePixelsPerFileByte = 16384;
// Frames that nothing refers to are skipped on the way to a target at least
// this many frames before the stream's end (more than any decoder reorders).
constexpr qint64 SkipMarginFrames = 32;

using platform::CodecContextPtr;
using platform::Ffmpeg;
using platform::FramePtr;
using platform::InputFormatPtr;
using platform::PacketPtr;
using platform::ScalePtr;

// How one file is read: with which demuxer, whether other demuxers may be
// tried, whether the picture is shown as the player shows it (pixel aspect,
// rotation), whether frames no other frame refers to may be skipped on the
// way to the one wanted, how long the read may take (0: no limit but the stop
// request), and the box the picture only needs to cover (empty: the whole
// frame).
struct ReadRule {
    const char *demuxer;
    bool probe;
    bool display;
    bool skipUnreferenced;
    int limitMs;
    QSize cover;
};

// The stop request and the read's time limit, asked by FFmpeg between its reads
// and by the frame search between packets.
class ReadLimit
{
public:
    explicit ReadLimit(int limitMs)
        : FDeadline(limitMs > 0 ? QDeadlineTimer(limitMs) : QDeadlineTimer::Forever)
    {
    }
    bool Reached() const { return platform::CancelRequested() || FDeadline.hasExpired(); }
    static int Interrupt(void *self) { return static_cast<const ReadLimit *>(self)->Reached(); }

private:
    QDeadlineTimer FDeadline;
};

// Opens `fileName` with `demuxer` or, when `probe`, with whichever of `allowed`
// recognises it; reads only the file itself (no other protocol, no other file).
InputFormatPtr openWith(const QString &fileName, const AVInputFormat *demuxer, const char *allowed,
                        ReadLimit &limit, qint64 framePixels)
{
    AVFormatContext *raw = Ffmpeg().avformat_alloc_context();
    if (raw == nullptr)
        return nullptr;
    raw->interrupt_callback = AVIOInterruptCB{&ReadLimit::Interrupt, &limit};
    if (allowed != nullptr)
        raw->format_whitelist = Ffmpeg().av_strdup(allowed);
    AVDictionary *options = nullptr;
    Ffmpeg().av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure the context is freed by the open itself.
    const int rc = Ffmpeg().avformat_open_input(&raw, platform::FileNameBytes(fileName).constData(),
                                                demuxer, &options);
    Ffmpeg().av_dict_free(&options);
    if (rc < 0)
        return nullptr;
    InputFormatPtr format(raw);
    // The decoders that look at the first frames keep to the frame limit too.
    std::vector<AVDictionary *> decoderOptions(format->nb_streams, nullptr);
    for (AVDictionary *&each : decoderOptions)
        Ffmpeg().av_dict_set_int(&each, "max_pixels", framePixels, 0);
    const int found = Ffmpeg().avformat_find_stream_info(format.get(), decoderOptions.data());
    for (AVDictionary *&each : decoderOptions)
        Ffmpeg().av_dict_free(&each);
    if (found < 0 || limit.Reached())
        return nullptr;
    return format;
}

InputFormatPtr openVideo(const QString &fileName, const ReadRule &rule, ReadLimit &limit,
                         qint64 framePixels)
{
    const AVInputFormat *named = Ffmpeg().av_find_input_format(rule.demuxer);
    InputFormatPtr format;
    if (named != nullptr)
        format = openWith(fileName, named, nullptr, limit, framePixels);
    if (!format && rule.probe && !limit.Reached())
        format = openWith(fileName, nullptr, VideoDemuxers(), limit, framePixels);
    return format;
}

int firstVideoStream(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *s = format->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

CodecContextPtr openDecoder(const AVStream *stream, qint64 framePixels)
{
    const AVCodec *codec = Ffmpeg().avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    CodecContextPtr ctx(Ffmpeg().avcodec_alloc_context3(codec));
    if (!ctx || Ffmpeg().avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0)
        return nullptr;
    ctx->thread_count = 1;
    ctx->max_pixels = framePixels;
    if (Ffmpeg().avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

AVRational frameRate(const AVStream *stream)
{
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        return stream->avg_frame_rate;
    if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0)
        return stream->r_frame_rate;
    return av_inv_q(stream->time_base);
}

// The stream's length in frames, from its header or else from its duration.
qint64 frameCount(const AVStream *stream)
{
    if (stream->nb_frames > 0)
        return stream->nb_frames;
    if (stream->duration > 0)
        return Ffmpeg().av_rescale_q(stream->duration, stream->time_base,
                                     av_inv_q(frameRate(stream)));
    return 0;
}

qint64 frameTimestamp(const AVStream *stream, qint64 frame)
{
    const qint64 start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return start + Ffmpeg().av_rescale_q(frame, av_inv_q(frameRate(stream)), stream->time_base);
}

// Decodes from the current read position until a frame at or after `target`
// appears; keeps the last decoded frame when the stream ends first or when
// the decoded frames have used up `pixels` (the budget the searches of one
// read share: what each frame's pixels are taken from).
class FrameSeeker
{
public:
    // With `skipUnshown`, frames that no other frame refers to (B-frames,
    // mostly) are not decoded while they come before the target: they are
    // never shown and never needed for the target, so the frame found is the
    // same, for about half the decoding. Only where the target lies well
    // inside the stream: a stream that ends first shows its last frame, which
    // may be such a frame.
    FrameSeeker(AVFormatContext *format, int stream, AVCodecContext *codec, const ReadLimit &limit,
                qint64 &pixels, bool skipUnshown = false)
        : FFormat(format), FStream(stream), FCodec(codec), FLimit(limit), FPixels(pixels),
          FSkipUnshown(skipUnshown), FPacket(Ffmpeg().av_packet_alloc()),
          FDecoded(Ffmpeg().av_frame_alloc()), FBest(Ffmpeg().av_frame_alloc()),
          FBefore(Ffmpeg().av_frame_alloc()), FAfter(Ffmpeg().av_frame_alloc())
    {
    }

    // The frame decoded before the one find returned (null when there was
    // none), and the frame after it (decoded now; null at the stream's end):
    // the deinterlacer's neighbours.
    AVFrame *before() { return FHaveBefore ? FBefore.get() : nullptr; }
    AVFrame *after()
    {
        if (!FHave || !FAfter)
            return nullptr;
        if (Ffmpeg().avcodec_receive_frame(FCodec, FAfter.get()) >= 0)
            return FAfter.get();
        while (!FLimit.Reached() && Ffmpeg().av_read_frame(FFormat, FPacket.get()) >= 0) {
            const bool ours = FPacket->stream_index == FStream &&
                              Ffmpeg().avcodec_send_packet(FCodec, FPacket.get()) >= 0;
            Ffmpeg().av_packet_unref(FPacket.get());
            if (ours && Ffmpeg().avcodec_receive_frame(FCodec, FAfter.get()) >= 0)
                return FAfter.get();
        }
        Ffmpeg().avcodec_send_packet(FCodec, nullptr);
        return Ffmpeg().avcodec_receive_frame(FCodec, FAfter.get()) >= 0 ? FAfter.get() : nullptr;
    }

    // The frame at or after `target` (any frame when `target` is none), else
    // the last one decoded; null when nothing decodes.
    AVFrame *find(qint64 target)
    {
        if (!FPacket || !FDecoded || !FBest)
            return nullptr;
        while (!FFound && !FLimit.Reached() &&
               Ffmpeg().av_read_frame(FFormat, FPacket.get()) >= 0) {
            if (FPacket->stream_index == FStream) {
                if (FSkipUnshown)
                    FCodec->skip_frame = target != AV_NOPTS_VALUE &&
                                                 FPacket->pts != AV_NOPTS_VALUE &&
                                                 FPacket->pts < target
                                             ? AVDISCARD_NONREF
                                             : AVDISCARD_DEFAULT;
                if (Ffmpeg().avcodec_send_packet(FCodec, FPacket.get()) >= 0)
                    drain(target);
            }
            Ffmpeg().av_packet_unref(FPacket.get());
        }
        FCodec->skip_frame = AVDISCARD_DEFAULT;
        if (FLimit.Reached())
            return nullptr;
        if (!FFound && Ffmpeg().avcodec_send_packet(FCodec, nullptr) >= 0)
            drain(target);
        return FHave ? FBest.get() : nullptr;
    }

private:
    void drain(qint64 target)
    {
        while (!FFound && Ffmpeg().avcodec_receive_frame(FCodec, FDecoded.get()) >= 0) {
            Ffmpeg().av_frame_unref(FBefore.get());
            FHaveBefore = FHave;
            Ffmpeg().av_frame_move_ref(FBefore.get(), FBest.get());
            Ffmpeg().av_frame_move_ref(FBest.get(), FDecoded.get());
            FHave = true;
            const qint64 pts = FBest->best_effort_timestamp;
            FPixels -= qint64(std::max(FBest->width, 1)) * std::max(FBest->height, 1);
            FFound = target == AV_NOPTS_VALUE || (pts != AV_NOPTS_VALUE && pts >= target) ||
                     FPixels <= 0;
        }
    }

    AVFormatContext *FFormat;
    int FStream;
    AVCodecContext *FCodec;
    const ReadLimit &FLimit;
    qint64 &FPixels;
    bool FSkipUnshown;
    PacketPtr FPacket;
    FramePtr FDecoded;
    FramePtr FBest;
    FramePtr FBefore;
    FramePtr FAfter;
    bool FHave = false;
    bool FHaveBefore = false;
    bool FFound = false;
};

// The frame as 24-bit rows (BGR byte order), top row first, `width` pixels
// wide (the frame's own width, or its width at square pixels): data[0] and
// linesize[0] of the frame returned. Its rows are allocated by FFmpeg, padded
// as its converters expect: they may write whole blocks of pixels, past the
// end of rows exactly as wide as the picture (and of the last row).
FramePtr frameToBgr(const AVFrame *frame, QSize size)
{
    const auto format = AVPixelFormat(frame->format);
    const int width = size.width();
    const int height = size.height();
    if (frame->width <= 0 || frame->height <= 0 || width <= 0 || height <= 0 ||
        qint64(std::max(frame->width, width)) * frame->height >
            platform::limits::MaxPicturePixels ||
        height > frame->height || !Ffmpeg().sws_isSupportedInput(format))
        return nullptr;
    // A reduced picture is averaged down; at full height only the width can
    // change (pixel aspect), as the frame has always been converted.
    const int filter = height < frame->height  ? SWS_AREA
                       : width == frame->width ? SWS_POINT
                                               : SWS_BICUBIC;
    ScalePtr scale(Ffmpeg().sws_getContext(frame->width, frame->height, format, width, height,
                                           AV_PIX_FMT_BGR24, filter, nullptr, nullptr, nullptr));
    FramePtr rows(Ffmpeg().av_frame_alloc());
    if (!scale || !rows)
        return nullptr;
    rows->format = AV_PIX_FMT_BGR24;
    rows->width = width;
    rows->height = height;
    if (Ffmpeg().av_frame_get_buffer(rows.get(), 0) < 0 ||
        Ffmpeg().sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, rows->data,
                           rows->linesize) != height)
        return nullptr;
    return rows;
}

// The size a `natural` picture is converted at to cover `cover` (empty: all
// of it), keeping its aspect and never enlarged.
QSize coveringSize(QSize natural, QSize cover)
{
    if (cover.isEmpty() || natural.width() <= cover.width() || natural.height() <= cover.height())
        return natural;
    const QSize scaled = natural.scaled(cover, Qt::KeepAspectRatioByExpanding);
    return scaled.boundedTo(natural).expandedTo(QSize(1, 1));
}

// The width of `frame` at square pixels (its own width when its pixels are
// square or their shape is unknown).
int displayWidth(AVFormatContext *format, AVStream *stream, AVFrame *frame)
{
    const AVRational sar = Ffmpeg().av_guess_sample_aspect_ratio(format, stream, frame);
    if (sar.num <= 0 || sar.den <= 0 || av_cmp_q(sar, AVRational{1, 1}) == 0)
        return frame->width;
    const qint64 width = Ffmpeg().av_rescale(frame->width, sar.num, sar.den);
    return width > 0 && width <= 4 * qint64(frame->width) ? int(width) : frame->width;
}

// The clockwise turn (0, 90, 180 or 270 degrees) the stream asks the player
// to show its pictures with.
int displayTurn(const AVStream *stream)
{
    const uint8_t *matrix =
        Ffmpeg().av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix == nullptr)
        return 0;
    const double angle =
        -Ffmpeg().av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(angle))
        return 0;
    const int turn = int(std::lround(angle / 90.0)) * 90 % 360;
    return turn < 0 ? turn + 360 : turn;
}

// Back to the start of the file: by byte where the demuxer can, else (MP4,
// whose seek past the last frame leaves nothing to read) by time.
bool rewind(AVFormatContext *format, int index)
{
    if (Ffmpeg().av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) >= 0)
        return true;
    return Ffmpeg().av_seek_frame(format, index, frameTimestamp(format->streams[index], 0),
                                  AVSEEK_FLAG_BACKWARD) >= 0;
}

// The frame wanted: at a percentage of the stream's frames, or at a time.
struct Wanted {
    int framePos = 0;
    std::optional<qint64> ms;
    qint64 *at = nullptr; // receives the time of the frame found, in ms
};

int grabFrame(const QString &fileName, const Wanted &wanted, QImage &bitmap, const ReadRule &rule,
              QSize *natural = nullptr)
{
    // The demuxer opens the name itself: a FIFO named like a video would block it.
    if (!platform::IsRegularFile(fileName))
        return -1;
    struct stat st = {};
    const qint64 fileBytes =
        ::stat(platform::FileNameBytes(fileName).constData(), &st) == 0 ? qint64(st.st_size) : 0;
    const qint64 framePixels = std::min(platform::limits::MaxPicturePixels,
                                        FramePixelFloor + FramePixelsPerFileByte * fileBytes);
    ReadLimit limit(rule.limitMs);
    const InputFormatPtr format = openVideo(fileName, rule, limit, framePixels);
    const int index = format ? firstVideoStream(format.get()) : -1;
    if (index < 0)
        return -1;
    AVStream *stream = format->streams[index];
    const CodecContextPtr codec = openDecoder(stream, framePixels);
    if (!codec)
        return -1;
    qint64 target = AV_NOPTS_VALUE;
    bool skipUnshown = false;
    const qint64 start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (wanted.framePos > 0 || wanted.ms) {
        const qint64 count = frameCount(stream);
        const qint64 frame =
            wanted.ms ? Ffmpeg().av_rescale_q(*wanted.ms, {1, 1000}, av_inv_q(frameRate(stream)))
                      : wanted.framePos * count / 100;
        target = wanted.ms ? start + Ffmpeg().av_rescale_q(*wanted.ms, {1, 1000}, stream->time_base)
                           : frameTimestamp(stream, frame);
        Ffmpeg().av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);
        skipUnshown = rule.skipUnreferenced && frame + SkipMarginFrames < count;
    }
    qint64 searchPixels = SearchPixelFloor + SearchPixelsPerFileByte * fileBytes;
    FrameSeeker seeker(format.get(), index, codec.get(), limit, searchPixels, skipUnshown);
    AVFrame *frame = seeker.find(target);
    // A seek by time can land past the last key frame before the target (a
    // stream without an index is searched by guessing): the frame is then
    // looked for from the start of the file.
    std::optional<FrameSeeker> again;
    FrameSeeker *found = &seeker;
    if (frame == nullptr && rule.probe && target != AV_NOPTS_VALUE && !limit.Reached() &&
        searchPixels > 0 && rewind(format.get(), index)) {
        Ffmpeg().avcodec_flush_buffers(codec.get());
        found = &again.emplace(format.get(), index, codec.get(), limit, searchPixels);
        frame = found->find(target);
    }
    if (frame == nullptr)
        return -1;
    if (wanted.at != nullptr && frame->best_effort_timestamp != AV_NOPTS_VALUE)
        *wanted.at = Ffmpeg().av_rescale_q(frame->best_effort_timestamp - start, stream->time_base,
                                           {1, 1000});
    // Deinterlaced (between its neighbours) and tone-mapped as the player
    // shows it; the frame as decoded where the filters cannot run.
    const bool woven = frame->interlaced_frame != 0;
    if (const platform::FramePtr filtered = platform::FrameFilter::Apply(
            *frame, platform::DeinterlaceMode::Auto, woven ? found->before() : nullptr,
            woven ? found->after() : nullptr)) {
        Ffmpeg().av_frame_unref(frame);
        Ffmpeg().av_frame_move_ref(frame, filtered.get());
    }
    const int width = rule.display ? displayWidth(format.get(), stream, frame) : frame->width;
    const int turn = rule.display ? displayTurn(stream) : 0;
    const bool across = turn == 90 || turn == 270;
    const QSize shown(width, frame->height);
    const QSize size = coveringSize(shown, across ? rule.cover.transposed() : rule.cover);
    const FramePtr rows = frameToBgr(frame, size);
    if (!rows)
        return -1;
    const uchar *pixels = rows->data[0];
    const int stride = rows->linesize[0];
    QImage loaded;
    if (rule.display) {
        // Shown as the player shows it: the rows are the picture.
        loaded = QImage(pixels, size.width(), size.height(), stride, QImage::Format_BGR888).copy();
        if (loaded.isNull())
            return -1;
    } else if (!loaded.loadFromData(
                   platform::BmpEncoder::EncodeRows(pixels, stride, size.width(), size.height()),
                   "BMP")) {
        return -1;
    }
    if (natural != nullptr)
        *natural = across ? shown.transposed() : shown;
    if (turn != 0)
        loaded = platform::FramePipeline::Upright(loaded, turn);
    bitmap = loaded.convertToFormat(QImage::Format_BGR888);
    return 0;
}

} // namespace

int GrabVideoFrame(const QString &fileName, int framePos, QImage &bitmap)
{
    if (platform::TFfmpegLibrary::Get() == nullptr)
        return -1;
    // The AVI kind decodes every frame, as it always has.
    return grabFrame(fileName, {framePos, std::nullopt, nullptr}, bitmap,
                     {"avi", false, false, false, 0, QSize()});
}

int GrabVideoFrame(const QString &fileName, const QByteArray &demuxer, int framePos, QImage &bitmap,
                   QSize cover, QSize *natural)
{
    if (platform::TFfmpegLibrary::Get() == nullptr)
        return -1;
    return grabFrame(fileName, {framePos, std::nullopt, nullptr}, bitmap,
                     {demuxer.constData(), true, true, true, VideoReadLimitMs, cover}, natural);
}

int GrabVideoFrameAt(const QString &fileName, qint64 ms, int limitMs, QImage &bitmap, qint64 &at)
{
    if (platform::TFfmpegLibrary::Get() == nullptr)
        return -1;
    at = ms;
    return grabFrame(fileName, {0, ms, &at}, bitmap, {"", true, true, true, limitMs, QSize()});
}

} // namespace imgutils
