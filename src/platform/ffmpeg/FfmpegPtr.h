#pragma once
// Owning pointers for FFmpeg objects: each frees its object with the call
// FFmpeg provides for it (through the table of FFmpeg's functions, so that
// code using them does not tie the program to FFmpeg's libraries at start),
// so every path out of a decoder or encoder releases what it allocated
// (unique_ptr never calls them with a null pointer). They follow the
// threading rules of the object they hold.
#include "platform/ffmpeg/FfmpegLibrary.h"

#include <memory>

namespace platform
{

// Calls `free` with the table of FFmpeg's functions. An FFmpeg object exists
// only once FFmpeg's libraries are loaded (made through the table, or by code
// that links them), so the table is there; were it not, the object is left
// rather than the program ended from a destructor.
template <typename Free> void FreeWithFfmpeg(const Free &free)
{
    if (const TFfmpegLibrary *ffmpeg = TFfmpegLibrary::Get())
        free(*ffmpeg);
}

// A demuxer context opened by avformat_open_input.
struct InputFormatClose {
    void operator()(AVFormatContext *c) const
    {
        FreeWithFfmpeg([&](const TFfmpegLibrary &f) { f.avformat_close_input(&c); });
    }
};

// A muxer context from avformat_alloc_output_context2, with the output file
// it may have opened.
struct OutputFormatFree {
    void operator()(AVFormatContext *c) const
    {
        FreeWithFfmpeg([&](const TFfmpegLibrary &f) {
            if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
                f.avio_closep(&c->pb);
            f.avformat_free_context(c);
        });
    }
};

struct CodecContextFree {
    void operator()(AVCodecContext *c) const
    {
        FreeWithFfmpeg([&](const TFfmpegLibrary &f) { f.avcodec_free_context(&c); });
    }
};

struct FrameFree {
    void operator()(AVFrame *f) const
    {
        FreeWithFfmpeg([&](const TFfmpegLibrary &ffmpeg) { ffmpeg.av_frame_free(&f); });
    }
};

struct PacketFree {
    void operator()(AVPacket *p) const
    {
        FreeWithFfmpeg([&](const TFfmpegLibrary &f) { f.av_packet_free(&p); });
    }
};

struct ScaleFree {
    void operator()(SwsContext *s) const
    {
        FreeWithFfmpeg([&](const TFfmpegLibrary &f) { f.sws_freeContext(s); });
    }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatClose>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFree>;

} // namespace platform
