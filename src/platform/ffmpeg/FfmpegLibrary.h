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
#include <functional>
#include <initializer_list>
#include <mutex>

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

// Opens the shared libraries `sonames` (never closed) and lets `fill` look up
// each function of a table in them: `fill` gets a function that returns the
// address of a name in whichever of the libraries defines it, or nullptr.
// False when a library is missing or `fill` says a function is.
using FfmpegLookup = std::function<void *(const char *)>;
bool OpenFfmpegTable(std::initializer_list<const char *> sonames,
                     const std::function<bool(const FfmpegLookup &)> &fill);

// Sets `slot` to the function `name` that `find` looks up; false when there is none.
template <typename Function>
bool FindFfmpegFunction(const FfmpegLookup &find, const char *name, Function &slot)
{
    slot = reinterpret_cast<Function>(find(name));
    return slot != nullptr;
}

// The table `Table` as `open` fills it, opened once by the first caller (the
// others wait); nullptr when that failed.
template <typename Table> const Table *OpenedOnce(bool (*open)(Table &))
{
    static Table table;
    static bool opened = false;
    static std::once_flag once;
    std::call_once(once, [open] { opened = open(table); });
    return opened ? &table : nullptr;
}

// Opens `sonames` and fills every function of the X-macro `LIST` into `table`;
// false when one is missing.
#define VOSTREL_FFMPEG_OPEN_TABLE(table, LIST, ...)                                                \
    OpenFfmpegTable({__VA_ARGS__}, [&table](const FfmpegLookup &find) {                            \
        bool found = true;                                                                         \
        LIST(VOSTREL_FFMPEG_FIND_ONE)                                                              \
        return found;                                                                              \
    })
#define VOSTREL_FFMPEG_FIND_ONE(name) found = found && FindFfmpegFunction(find, #name, table.name);

// A library by the name its headers were built for ("libavcodec.so.59"), so
// that a table never meets another major version than its types describe.
#define VOSTREL_FFMPEG_TEXT(x) #x
#define VOSTREL_FFMPEG_SONAME(lib, major) "lib" lib ".so." VOSTREL_FFMPEG_TEXT(major)

} // namespace platform
