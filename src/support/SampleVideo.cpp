/*
 * Generates synthetic clips by drawing raw YUV pictures and sine samples and passing them through
 * FFmpeg's encoders into a container. Write sets up the streams, writes the header, then
 * repeatedly takes the stream whose next timestamp is earlier, fills its frame and lets Encode
 * move the resulting packets to the muxer. A Stream carries the state between those steps: its
 * encoder, its position and whether it is finished. Encoders must be open before the header is
 * written, and both streams drained before the trailer.
 */
#include "SampleVideo.h"

#include "platform/ffmpeg/FfmpegPtr.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/mathematics.h>
}

namespace support
{

using platform::CodecContextPtr;
using platform::FramePtr;
using platform::OutputFormatPtr;
using platform::PacketPtr;

namespace
{

// Indexed as 2 for the lower half plus 1 for the right half, which FillPattern and QuadrantColour
// both rely on.
constexpr std::array<std::array<int, 3>, 4> kQuadrants{{
    {200, 40, 40},  // red
    {40, 180, 60},  // green
    {50, 60, 200},  // blue
    {220, 200, 40}, // yellow
}};

// FFmpeg reports failure as a negative code; zero and positive results pass.
void Check(int rc, const char *what)
{
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// BT.601 limited range, what players assume for standard-definition video.
std::array<uint8_t, 3> ToYuv(int r, int g, int b)
{
    const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    // Rounds without limiting. Inputs of 0 to 255 keep luma within 16 to 235 and chroma within 16
    // to 240, so the cast fits: white gives 235, 128, 128 and black 16, 128, 128.
    const auto clamp8 = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
    return {clamp8(16 + 65.481 * R + 128.553 * G + 24.966 * B),
            clamp8(128 - 37.797 * R - 74.203 * G + 112.0 * B),
            clamp8(128 + 112.0 * R - 93.786 * G - 18.214 * B)};
}

struct Stream {
    CodecContextPtr codec;
    // Owned by the format context, not by this struct.
    AVStream *stream = nullptr;
    // Counted in the codec's time base: frames for video, samples for audio.
    int64_t nextPts = 0;
    bool done = false;
};

// Allocates the encoder context and adds its stream, but does not open the encoder. The caller
// sets its fields first and then calls FinishOpen, as most settings have no effect after
// avcodec_open2.
CodecContextPtr OpenEncoder(const QString &name, AVFormatContext *oc, AVStream **stream)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(name.toUtf8().constData());
    if (!codec)
        throw std::runtime_error("no encoder " + name.toStdString());
    CodecContextPtr c(avcodec_alloc_context3(codec));
    *stream = avformat_new_stream(oc, nullptr);
    if (!c || !*stream)
        throw std::runtime_error("out of memory");
    // Such containers keep the codec headers once in the stream's setup data instead of in the
    // packets. The flag has to be set before opening.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return c;
}

void FinishOpen(Stream &s)
{
    Check(avcodec_open2(s.codec.get(), nullptr, nullptr), "open encoder");
    // Copied after opening, because the encoder creates its setup data only then and the muxer
    // needs it.
    Check(avcodec_parameters_from_context(s.stream->codecpar, s.codec.get()), "parameters");
    s.stream->time_base = s.codec->time_base;
}

Stream AddVideo(AVFormatContext *oc, const SampleVideoFormat &f)
{
    Stream s;
    s.codec = OpenEncoder(f.videoCodec, oc, &s.stream);
    AVCodecContext *c = s.codec.get();
    c->width = f.width;
    c->height = f.height;
    c->time_base = AVRational{1, f.fps};
    c->framerate = AVRational{f.fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 12;
    c->max_b_frames = f.bFrames;
    // Asks for constant quality, quantiser 2, instead of a bit rate. AllocFrame puts the same
    // value on the video frame.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
    c->sample_aspect_ratio = AVRational{f.sarNum, f.sarDen};
    // The JPEG encoder takes limited-range pictures only when told to.
    if (f.videoCodec == QLatin1String("mjpeg"))
        c->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    // Labels the stream with the matrix and range ToYuv computes in, so players convert the
    // colours back correctly.
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    s.stream->sample_aspect_ratio = c->sample_aspect_ratio;
    FinishOpen(s);
    if (f.coverArt)
        s.stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    if (f.rotation != 0) {
        // The display matrix turns the picture counter-clockwise by its angle.
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(s.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            throw std::runtime_error("out of memory");
        av_display_rotation_set(matrix, -f.rotation);
    }
    return s;
}

Stream AddAudio(AVFormatContext *oc, const SampleVideoFormat &f)
{
    Stream s;
    s.codec = OpenEncoder(f.audioCodec, oc, &s.stream);
    AVCodecContext *c = s.codec.get();
    // FillAudioFrame writes a single plane of 16-bit samples, so the chosen encoder must accept
    // this format.
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = f.sampleRate;
    av_channel_layout_default(&c->ch_layout, 1);
    // One tick is one sample, so a sample count serves directly as a timestamp.
    c->time_base = AVRational{1, f.sampleRate};
    c->bit_rate = 192000;
    FinishOpen(s);
    return s;
}

// Ten colours far apart in every channel pair, so that each survives JPEG.
constexpr std::array<std::array<int, 3>, 10> kSpans{{
    {{220, 30, 30}},
    {{30, 200, 30}},
    {{30, 30, 220}},
    {{230, 230, 40}},
    {{40, 220, 220}},
    {{220, 40, 220}},
    {{120, 60, 0}},
    {{0, 100, 120}},
    {{130, 130, 130}},
    {{20, 20, 20}},
}};

// Fills rows `top` up to but not including `bottom`. Chroma planes have half the rows, rounded up,
// so a picture 5 rows high has 3. When `top` is odd, its chroma row is shared with the luma row
// above, which then takes on this colour too.
void FillRows(AVFrame *frame, int top, int bottom, const SampleVideoFormat &f,
              const std::array<uint8_t, 3> &yuv)
{
    for (int y = top; y < bottom; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0], yuv[0], size_t(f.width));
    for (int y = top / 2; y < (bottom + 1) / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1], yuv[1], size_t(f.width + 1) / 2);
        std::memset(frame->data[2] + y * frame->linesize[2], yuv[2], size_t(f.width + 1) / 2);
    }
}

void FillFlatFrame(AVFrame *frame, int index, const SampleVideoFormat &f)
{
    // With 50 frames in 5 spans, frame 10 gives 10 * 5 / 50 = 1, the second colour. The product is
    // 64-bit so that long clips do not overflow.
    const QColor c = SampleVideo::SpanColour(f.firstSpan +
                                             static_cast<int>(int64_t(index) * f.spans / f.frames));
    FillRows(frame, 0, f.height, f, ToYuv(c.red(), c.green(), c.blue()));
}

bool BlackFrame(int index, const SampleVideoFormat &f)
{
    if (index < f.blackLead || index >= f.frames - f.blackTail)
        return true;
    if (f.blackEvery <= 0)
        return false;
    // Centres the black run in each period: with blackEvery 25 and blackLength 5 the margin is 10,
    // so frames 10 to 14 are black, then 35 to 39.
    const int at = index % f.blackEvery, margin = (f.blackEvery - f.blackLength) / 2;
    return at >= margin && at < margin + f.blackLength;
}

void FillPattern(AVFrame *frame, int index, const SampleVideoFormat &f);

void FillVideoFrame(AVFrame *frame, int index, const SampleVideoFormat &f)
{
    // Black frames win over flat colours, and those over the pattern. The stripe is drawn last,
    // over whichever was chosen.
    if (BlackFrame(index, f))
        FillRows(frame, 0, f.height, f, ToYuv(0, 0, 0));
    else if (f.spans > 0)
        FillFlatFrame(frame, index, f);
    else
        FillPattern(frame, index, f);
    if (f.stripeRows > 0)
        FillRows(frame, f.height - f.stripeRows, f.height, f, ToYuv(0, 0, 0));
}

void FillPattern(AVFrame *frame, int index, const SampleVideoFormat &f)
{
    const int barLeft = SampleVideo::BarLeft(index, f.frames, f.width);
    const int barRight = barLeft + f.width / 10;
    // The bar takes the middle fifth of the height: rows 192 to 287 of 480.
    const int bandTop = f.height * 2 / 5, bandBottom = f.height * 3 / 5;
    const auto white = ToYuv(255, 255, 255);
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const bool bar = y >= bandTop && y < bandBottom && x >= barLeft && x < barRight;
            const auto &q = kQuadrants[(y >= f.height / 2 ? 2 : 0) + (x >= f.width / 2 ? 1 : 0)];
            const auto yuv = bar ? white : ToYuv(q[0], q[1], q[2]);
            frame->data[0][y * frame->linesize[0] + x] = yuv[0];
            // In 4:2:0 a chroma sample covers 2x2 pixels; it takes the colour of the top left one.
            if (y % 2 == 0 && x % 2 == 0) {
                frame->data[1][y / 2 * frame->linesize[1] + x / 2] = yuv[1];
                frame->data[2][y / 2 * frame->linesize[2] + x / 2] = yuv[2];
            }
        }
    }
}

void FillAudioFrame(AVFrame *frame, int64_t firstSample, const SampleVideoFormat &f)
{
    auto *samples = reinterpret_cast<int16_t *>(frame->data[0]);
    for (int i = 0; i < frame->nb_samples; ++i) {
        // Time comes from the sample's position in the whole clip, so the sine runs on without a
        // click between frames.
        const double t = static_cast<double>(firstSample + i) / f.sampleRate;
        samples[i] = static_cast<int16_t>(
            std::lround(32767.0 * f.toneAmplitude * std::sin(2.0 * M_PI * f.toneHz * t)));
    }
}

// Sends one frame (or the end, when frame is null) and writes the packets it gives.
void Encode(AVFormatContext *oc, Stream &s, AVFrame *frame, AVPacket *packet)
{
    // A null frame tells the encoder that no more input comes, and it then gives out what it still
    // holds.
    Check(avcodec_send_frame(s.codec.get(), frame), "encode");
    for (;;) {
        const int rc = avcodec_receive_packet(s.codec.get(), packet);
        // EAGAIN means the encoder needs another frame before it gives more; EOF means it is
        // drained. Neither is an error.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        Check(rc, "encode");
        // The muxer may have changed the stream's time base when writing the header. From 1/25 to
        // 1/1000, timestamp 3 becomes 120.
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // Takes over the packet's data and leaves the packet blank, so the same one can receive
        // the next output.
        Check(av_interleaved_write_frame(oc, packet), "write");
    }
}

FramePtr AllocFrame(const Stream &s, bool video, const SampleVideoFormat &f)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw std::runtime_error("out of memory");
    if (video) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = f.width;
        frame->height = f.height;
        frame->quality = s.codec->global_quality;
    } else {
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = f.sampleRate;
        // Encoders with a fixed frame size must get exactly that many samples; PCM reports 0 and
        // takes any number, here 1024.
        frame->nb_samples = s.codec->frame_size > 0 ? s.codec->frame_size : 1024;
        Check(av_channel_layout_copy(&frame->ch_layout, &s.codec->ch_layout), "layout");
    }
    // Sizes the buffers from the fields set above, so it has to come after them.
    Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
    return frame;
}

} // namespace

QColor SampleVideo::QuadrantColour(int quadrant)
{
    const auto &q = kQuadrants.at(static_cast<size_t>(quadrant));
    return QColor(q[0], q[1], q[2]);
}

QColor SampleVideo::SpanColour(int span)
{
    // Wraps around after ten colours: span 12 has the colour of span 2.
    const auto &c = kSpans.at(static_cast<size_t>(span) % kSpans.size());
    return QColor(c[0], c[1], c[2]);
}

int SampleVideo::BarLeft(int index, int frames, int width)
{
    // The bar is a tenth of the width, so at 720 it travels 648 pixels: the first frame has it at
    // 0, and the last at 648 with its right edge at 720. A single frame gets 0, which avoids
    // dividing by zero.
    const int travel = width - width / 10;
    return frames > 1 ? static_cast<int>(static_cast<int64_t>(travel) * index / (frames - 1)) : 0;
}

void SampleVideo::Write(const QString &path, const SampleVideoFormat &f)
{
    AVFormatContext *raw = nullptr;
    const QByteArray file = path.toUtf8();
    Check(avformat_alloc_output_context2(&raw, nullptr, f.container.toUtf8().constData(),
                                         file.constData()),
          "output");
    // Takes ownership at once, so the context is freed if a later step throws.
    OutputFormatPtr oc(raw);
    Stream video = AddVideo(oc.get(), f);
    Stream audio;
    // Without audio the stream counts as finished from the start, and the loop runs on video
    // alone.
    audio.done = f.audioCodec.isEmpty();
    if (!audio.done)
        audio = AddAudio(oc.get(), f);
    if (!(oc->oformat->flags & AVFMT_NOFILE))
        Check(avio_open(&oc->pb, file.constData(), AVIO_FLAG_WRITE), "open file");
    Check(avformat_write_header(oc.get(), nullptr), "header");

    FramePtr videoFrame = AllocFrame(video, true, f);
    FramePtr audioFrame = audio.done ? nullptr : AllocFrame(audio, false, f);
    PacketPtr packet(av_packet_alloc());
    // As long as the video: 50 frames at 25 fps and 48000 Hz make 96000 samples. Audio goes out in
    // whole frames, so with 1024 samples each it ends at 94 frames, or 96256 samples.
    const int64_t totalSamples = static_cast<int64_t>(f.frames) * f.sampleRate / f.fps;
    while (!video.done || !audio.done) {
        // The earlier timestamp goes first and video wins a tie, which keeps the two streams close
        // together in the file.
        const bool takeVideo =
            audio.done ||
            (!video.done && av_compare_ts(video.nextPts, video.codec->time_base, audio.nextPts,
                                          audio.codec->time_base) <= 0);
        Stream &s = takeVideo ? video : audio;
        AVFrame *frame = takeVideo ? videoFrame.get() : audioFrame.get();
        const int pictures = f.coverArt ? 1 : f.frames;
        const bool finished = takeVideo ? s.nextPts >= pictures : s.nextPts >= totalSamples;
        if (finished) {
            // Drains the encoder, which may still hold delayed pictures such as those around
            // B-frames. The other stream carries on until it ends too.
            Encode(oc.get(), s, nullptr, packet.get());
            s.done = true;
            continue;
        }
        // The encoder may still refer to the buffer sent last time; this gives the frame a fresh
        // one in that case, so drawing does not alter a picture waiting to be encoded.
        Check(av_frame_make_writable(frame), "frame");
        if (takeVideo)
            FillVideoFrame(frame, static_cast<int>(s.nextPts), f);
        else
            FillAudioFrame(frame, s.nextPts, f);
        frame->pts = s.nextPts;
        // Shifts just the stamp, not the count. With gapAt 20 and gapFrames 10, frame 20 is
        // stamped 30, while nextPts still selects picture 20.
        if (takeVideo && f.gapFrames > 0 && s.nextPts >= f.gapAt)
            frame->pts += f.gapFrames;
        s.nextPts += takeVideo ? 1 : frame->nb_samples;
        Encode(oc.get(), s, frame, packet.get());
    }
    Check(av_write_trailer(oc.get()), "trailer");
}

} // namespace support
