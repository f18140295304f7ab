#pragma once
// FFmpeg's filter library (libavfilter), opened at the first frame that needs
// a filter (an interlaced or HDR frame) rather than with the decoders: it
// brings many libraries of its own, which most folders of videos never need.
// Called through this table as FfmpegLibrary.h describes for the decoders.
//
// Threading: Get from any thread; opened once by the first caller. The table
// lives as long as the program; the libraries are never closed.
#include "platform/ffmpeg/FfmpegLibrary.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#define VOSTREL_FFMPEG_FILTER_FUNCTIONS(X)                                                         \
    X(av_buffersink_get_frame)                                                                     \
    X(av_buffersrc_add_frame_flags)                                                                \
    X(av_buffersrc_close)                                                                          \
    X(av_frame_get_side_data)                                                                      \
    X(av_get_pix_fmt_name)                                                                         \
    X(avfilter_get_by_name)                                                                        \
    X(avfilter_graph_alloc)                                                                        \
    X(avfilter_graph_config)                                                                       \
    X(avfilter_graph_create_filter)                                                                \
    X(avfilter_graph_free)                                                                         \
    X(avfilter_graph_parse_ptr)                                                                    \
    X(avfilter_inout_alloc)                                                                        \
    X(avfilter_inout_free)

namespace platform
{

struct TFfmpegFilterLibrary {
#define VOSTREL_FFMPEG_FILTER_POINTER(name) decltype(&::name) name = nullptr;
    VOSTREL_FFMPEG_FILTER_FUNCTIONS(VOSTREL_FFMPEG_FILTER_POINTER)
#undef VOSTREL_FFMPEG_FILTER_POINTER

    // The table; nullptr when a library or a function is missing (frames are
    // then left unfiltered).
    static const TFfmpegFilterLibrary *Get();
};

} // namespace platform
