#pragma once
// Owning pointers for FFmpeg objects: each frees its object with the call
// FFmpeg provides for it, so every path out of a decoder or encoder releases
// what it allocated (unique_ptr never calls them with a null pointer). They
// follow the threading rules of the object they hold.
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform
{

// A demuxer context opened by avformat_open_input.
struct InputFormatClose {
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};

// A muxer context from avformat_alloc_output_context2, with the output file
// it may have opened.
struct OutputFormatFree {
    void operator()(AVFormatContext *c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

struct CodecContextFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};

struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

struct ScaleFree {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatClose>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFree>;

} // namespace platform
