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

// A demuxer context opened by avformat_open_input.
struct InputFormatClose {
    void operator()(AVFormatContext *c) const { Ffmpeg().avformat_close_input(&c); }
};

// A muxer context from avformat_alloc_output_context2, with the output file
// it may have opened.
struct OutputFormatFree {
    void operator()(AVFormatContext *c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            Ffmpeg().avio_closep(&c->pb);
        Ffmpeg().avformat_free_context(c);
    }
};

struct CodecContextFree {
    void operator()(AVCodecContext *c) const { Ffmpeg().avcodec_free_context(&c); }
};

struct FrameFree {
    void operator()(AVFrame *f) const { Ffmpeg().av_frame_free(&f); }
};

struct PacketFree {
    void operator()(AVPacket *p) const { Ffmpeg().av_packet_free(&p); }
};

struct ScaleFree {
    void operator()(SwsContext *s) const { Ffmpeg().sws_freeContext(s); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatClose>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFree>;

} // namespace platform
