#pragma once
// The player's library (libmpv), opened at the first player made rather than
// at the program's start: it brings more than two hundred libraries of its
// own (FFmpeg's codecs, renderers, sound outputs), whose loading was most of
// the window's start-up, and the window needs none of them until a video is
// opened. The player code calls libmpv through this table
// (platform/core/LibraryTable.h); its types come from libmpv's headers.
//
// Threading: Get from any thread; opened once. The library is never closed.
#include "platform/core/LibraryTable.h"

#include <mpv/client.h>
#include <mpv/render.h>

#define VOSTREL_MPV_FUNCTIONS(X)                                                                   \
    X(mpv_command)                                                                                 \
    X(mpv_command_async)                                                                           \
    X(mpv_command_ret)                                                                             \
    X(mpv_create)                                                                                  \
    X(mpv_error_string)                                                                            \
    X(mpv_free)                                                                                    \
    X(mpv_free_node_contents)                                                                      \
    X(mpv_get_property)                                                                            \
    X(mpv_get_property_string)                                                                     \
    X(mpv_initialize)                                                                              \
    X(mpv_observe_property)                                                                        \
    X(mpv_render_context_create)                                                                   \
    X(mpv_render_context_free)                                                                     \
    X(mpv_render_context_render)                                                                   \
    X(mpv_render_context_report_swap)                                                              \
    X(mpv_render_context_set_update_callback)                                                      \
    X(mpv_render_context_update)                                                                   \
    X(mpv_set_option_string)                                                                       \
    X(mpv_set_property)                                                                            \
    X(mpv_set_property_string)                                                                     \
    X(mpv_set_wakeup_callback)                                                                     \
    X(mpv_terminate_destroy)                                                                       \
    X(mpv_wait_event)

namespace platform
{

struct TMpvLibrary {
#define VOSTREL_MPV_POINTER(name) decltype(&::name) name = nullptr;
    VOSTREL_MPV_FUNCTIONS(VOSTREL_MPV_POINTER)
#undef VOSTREL_MPV_POINTER

    // The table; nullptr when the library or a function is missing.
    static const TMpvLibrary *Get();
};

// The table of a program in which Get has succeeded before; Get otherwise
// (throws std::runtime_error when the player's library cannot be opened).
const TMpvLibrary &Mpv();

} // namespace platform
