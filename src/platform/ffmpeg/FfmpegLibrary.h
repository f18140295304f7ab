#pragma once
// FFmpeg's libraries (libavformat, libavcodec, libswscale, libavutil and the
// many codec libraries they bring), opened at the first video that needs them
// instead of at the program's start: loading and relocating them takes more
// time than the rest of the panel's start-up together, and a folder without
// videos never needs them. The code that reads videos calls FFmpeg through
// this table of its functions; its types and inline helpers come from
// FFmpeg's headers as usual. Programs that also link FFmpeg directly (the
// player, the tests) share the same loaded libraries.
//
// Threading: Get from any thread; the libraries are opened once, by the first
// caller, while the others wait. Ownership: the table lives as long as the
// program, the libraries are never closed.
#include "platform/core/LibraryTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

// X(function) for every FFmpeg function the table holds.
#define VOSTREL_FFMPEG_FUNCTIONS(X)                                                                \
    X(av_dict_free)                                                                                \
    X(av_dict_set)                                                                                 \
    X(av_dict_set_int)                                                                             \
    X(av_display_rotation_get)                                                                     \
    X(av_find_input_format)                                                                        \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_get_buffer)                                                                         \
    X(av_frame_move_ref)                                                                           \
    X(av_frame_unref)                                                                              \
    X(av_guess_sample_aspect_ratio)                                                                \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_unref)                                                                             \
    X(av_read_frame)                                                                               \
    X(av_rescale)                                                                                  \
    X(av_rescale_q)                                                                                \
    X(av_seek_frame)                                                                               \
    X(av_strdup)                                                                                   \
    X(av_stream_get_side_data)                                                                     \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_find_decoder)                                                                        \
    X(avcodec_flush_buffers)                                                                       \
    X(avcodec_free_context)                                                                        \
    X(avcodec_open2)                                                                               \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_receive_frame)                                                                       \
    X(avcodec_send_packet)                                                                         \
    X(avformat_alloc_context)                                                                      \
    X(avformat_close_input)                                                                        \
    X(avformat_find_stream_info)                                                                   \
    X(avformat_free_context)                                                                       \
    X(avformat_open_input)                                                                         \
    X(avio_closep)                                                                                 \
    X(sws_freeContext)                                                                             \
    X(sws_getContext)                                                                              \
    X(sws_isSupportedInput)                                                                        \
    X(sws_scale)

namespace platform
{

struct TFfmpegLibrary {
#define VOSTREL_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    VOSTREL_FFMPEG_FUNCTIONS(VOSTREL_FFMPEG_POINTER)
#undef VOSTREL_FFMPEG_POINTER

    // The table, with every function found; nullptr when a library or one of
    // the functions is missing (the caller then has no video support).
    static const TFfmpegLibrary *Get();
};

// The table of a program in which Get has succeeded before; Get otherwise
// (throws std::runtime_error when FFmpeg cannot be opened).
const TFfmpegLibrary &Ffmpeg();

// A library by the name its headers were built for ("libavcodec.so.59"), so
// that a table never meets another major version than its types describe.
#define VOSTREL_FFMPEG_SONAME(lib, major) VOSTREL_SONAME(lib, major)

} // namespace platform
