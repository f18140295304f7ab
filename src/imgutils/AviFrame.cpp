/*
 * Extracts one picture from an AVI file at a percentage of its length. The file is opened with the
 * AVI demuxer, its first real video stream gets a decoder, and the percentage becomes a frame
 * number and then a stream timestamp. After a backward seek, FrameSeeker decodes forward to that
 * timestamp. The frame is then converted to BGR rows, wrapped as a BMP image in memory and loaded
 * from there into the caller's QImage, which stays untouched on failure.
 */
#include "AviFrame.h"

#include "platform/core/Cancel.h"

#include "platform/core/RegularFile.h"
#include "platform/ffmpeg/FfmpegPtr.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace imgutils
{

namespace
{

// A decoded frame larger than this is refused: no thumbnail needs it, and a
// damaged header must not make us allocate gigabytes.
constexpr qint64 MaxFramePixels = 100'000'000;
constexpr int BmpFileHeaderSize = 14;
constexpr int BmpInfoHeaderSize = 40;

using platform::CodecContextPtr;
using platform::FramePtr;
using platform::InputFormatPtr;
using platform::PacketPtr;
using platform::ScalePtr;

InputFormatPtr openAvi(const QString &fileName)
{
    // Naming the demuxer keeps FFmpeg from probing for other formats, so a different container
    // with an .avi name is not opened as what it really is.
    const AVInputFormat *avi = av_find_input_format("avi");
    AVFormatContext *raw = nullptr;
    if (avi == nullptr ||
        avformat_open_input(&raw, QFile::encodeName(fileName).constData(), avi, nullptr) < 0)
        return nullptr;
    // Ownership is taken before the stream probe, so a failure there still closes the input. A
    // failed avformat_open_input leaves nothing to free.
    InputFormatPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

int firstVideoStream(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *s = format->streams[i];
        // An attached picture is cover art that FFmpeg presents as a video stream; it has no
        // timeline to seek in.
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

CodecContextPtr openDecoder(const AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0)
        return nullptr;
    ctx->thread_count = 1;
    // The decoder itself refuses bigger pictures, before their buffers are allocated; frameToBgr
    // checks the size again on the finished frame.
    ctx->max_pixels = MaxFramePixels;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

AVRational frameRate(const AVStream *stream)
{
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        return stream->avg_frame_rate;
    if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0)
        return stream->r_frame_rate;
    // With no usable rate, one time-base tick counts as one frame. The result is inverted by the
    // callers, so a zero numerator must not get past the checks above.
    return av_inv_q(stream->time_base);
}

// The stream's length in frames, from its header or else from its duration.
qint64 frameCount(const AVStream *stream)
{
    if (stream->nb_frames > 0)
        return stream->nb_frames;
    // Rescales from time-base ticks to frame durations: 10000 ticks of 1/1000 s at 25 frames a
    // second are 250 frames.
    if (stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, av_inv_q(frameRate(stream)));
    return 0;
}

qint64 frameTimestamp(const AVStream *stream, qint64 frame)
{
    // Streams need not start at 0, so the start time is added: frame 125 at 25 frames a second
    // with a 1/1000 time base is 5000 ticks after the start.
    const qint64 start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return start + av_rescale_q(frame, av_inv_q(frameRate(stream)), stream->time_base);
}

// Decodes from the current read position until a frame at or after `target`
// appears; keeps the last decoded frame when the stream ends first.
class FrameSeeker
{
public:
    FrameSeeker(AVFormatContext *format, int stream, AVCodecContext *codec)
        : FFormat(format), FStream(stream), FCodec(codec), FPacket(av_packet_alloc()),
          FDecoded(av_frame_alloc()), FBest(av_frame_alloc())
    {
    }

    // The frame at or after `target` (any frame when `target` is none), else
    // the last one; null when nothing decodes.
    AVFrame *find(qint64 target)
    {
        if (!FPacket || !FDecoded || !FBest)
            return nullptr;
        while (!FFound && !platform::CancelRequested() &&
               av_read_frame(FFormat, FPacket.get()) >= 0) {
            // A packet the decoder rejects is skipped rather than ending the search, so a damaged
            // stretch can still be followed by a usable frame.
            if (FPacket->stream_index == FStream && avcodec_send_packet(FCodec, FPacket.get()) >= 0)
                drain(target);
            av_packet_unref(FPacket.get());
        }
        if (platform::CancelRequested())
            return nullptr;
        // At the end of the stream, a null packet makes the decoder hand out the frames it still
        // holds back; without it the last frames could be lost.
        if (!FFound && avcodec_send_packet(FCodec, nullptr) >= 0)
            drain(target);
        return FHave ? FBest.get() : nullptr;
    }

private:
    void drain(qint64 target)
    {
        while (!FFound && avcodec_receive_frame(FCodec, FDecoded.get()) >= 0) {
            // av_frame_move_ref overwrites its destination without releasing it, so the previous
            // best frame must be unreferenced first.
            av_frame_unref(FBest.get());
            av_frame_move_ref(FBest.get(), FDecoded.get());
            FHave = true;
            const qint64 pts = FBest->best_effort_timestamp;
            // A frame without a timestamp can't satisfy a target, but it is still kept as the
            // fallback.
            FFound = target == AV_NOPTS_VALUE || (pts != AV_NOPTS_VALUE && pts >= target);
        }
    }

    AVFormatContext *FFormat;
    int FStream;
    AVCodecContext *FCodec;
    PacketPtr FPacket;
    FramePtr FDecoded;
    FramePtr FBest;
    bool FHave = false;
    bool FFound = false;
};

// The frame as 24-bit rows (BGR byte order), top row first.
QByteArray frameToBgr(const AVFrame *frame, int &stride)
{
    const auto format = AVPixelFormat(frame->format);
    // The product is taken in 64 bits, as two large int sides could overflow before the
    // comparison.
    if (frame->width <= 0 || frame->height <= 0 ||
        qint64(frame->width) * frame->height > MaxFramePixels || !sws_isSupportedInput(format))
        return {};
    ScalePtr scale(sws_getContext(frame->width, frame->height, format, frame->width, frame->height,
                                  AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scale)
        return {};
    // Rounds the row up to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    stride = (frame->width * 3 + 3) & ~3;
    QByteArray rows(qsizetype(stride) * frame->height, Qt::Uninitialized);
    uint8_t *planes[4] = {reinterpret_cast<uint8_t *>(rows.data()), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        frame->height)
        return {};
    return rows;
}

void putLe16(char *at, quint16 v)
{
    qToLittleEndian(v, at);
}
void putLe32(char *at, quint32 v)
{
    qToLittleEndian(v, at);
}

} // namespace

QByteArray MakeBmpFileImage(const uchar *pixels, int stride, int width, int height)
{
    // The same 4-byte padding, counted in bits: for a width of 5, (120 + 31) / 32 is 4 words, so
    // 16 bytes. Two such rows make a file of 32 + 54 = 86 bytes.
    const qint64 rowBytes = ((24 * qint64(width) + 31) / 32) * 4;
    const quint32 offBits = BmpFileHeaderSize + BmpInfoHeaderSize; // no colour table
    const qint64 fileSize = rowBytes * height + offBits;
    // Zero filling covers the header fields not written below and the padding bytes, as only width
    // * 3 bytes of a row are copied.
    QByteArray bmp(fileSize, '\0');
    char *d = bmp.data();
    d[0] = 'B';
    d[1] = 'M';
    putLe32(d + 2, quint32(fileSize));
    putLe32(d + 10, offBits);
    char *info = d + BmpFileHeaderSize;
    putLe32(info, BmpInfoHeaderSize);
    putLe32(info + 4, quint32(width));
    putLe32(info + 8, quint32(height)); // positive: rows stored bottom-up
    putLe16(info + 12, 1);              // planes
    putLe16(info + 14, 24);             // bit count
    putLe32(info + 20, quint32(rowBytes * height));
    for (int y = 0; y < height; ++y)
        std::memcpy(d + offBits + (height - 1 - y) * rowBytes, pixels + qint64(y) * stride,
                    size_t(width) * 3);
    return bmp;
}

int GrabAviFrame(const QString &fileName, int framePos, QImage &bitmap)
{
    // The demuxer opens the name itself: a FIFO named like a video would block it.
    if (!platform::IsRegularFile(fileName))
        return -1;
    const InputFormatPtr format = openAvi(fileName);
    const int index = format ? firstVideoStream(format.get()) : -1;
    if (index < 0)
        return -1;
    AVStream *stream = format->streams[index];
    const CodecContextPtr codec = openDecoder(stream);
    if (!codec)
        return -1;
    qint64 target = AV_NOPTS_VALUE;
    if (framePos > 0) {
        // The 64-bit count widens the product. Of 250 frames, 50 percent gives frame 125, and 100
        // percent gives frame 250, past the last one (249), so the seeker ends with the last
        // frame. An unknown length counts as 0 and gives frame 0.
        const qint64 frame = framePos * frameCount(stream) / 100;
        target = frameTimestamp(stream, frame);
        // Lands on a key frame at or before the target, from which decoding can start. The result
        // may be ignored: if the seek fails, reading goes on from the current position and the
        // seeker still looks for the target.
        av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);
    }
    FrameSeeker seeker(format.get(), index, codec.get());
    // The frame belongs to the seeker, which must outlive the uses of it below.
    const AVFrame *frame = seeker.find(target);
    int stride = 0;
    const QByteArray rows = frame != nullptr ? frameToBgr(frame, stride) : QByteArray();
    if (rows.isEmpty())
        return -1;
    const QByteArray bmp = MakeBmpFileImage(reinterpret_cast<const uchar *>(rows.constData()),
                                            stride, frame->width, frame->height);
    QImage loaded;
    if (!loaded.loadFromData(bmp, "BMP"))
        return -1;
    bitmap = loaded.convertToFormat(QImage::Format_BGR888);
    return 0;
}

} // namespace imgutils
