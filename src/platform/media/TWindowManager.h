#pragma once
// What the running window manager offers the video window for full screen.
// On X11 a window manager that follows the Extended Window Manager Hints
// names itself through _NET_SUPPORTING_WM_CHECK and lists the states it
// handles in _NET_SUPPORTED; only then does asking for the full-screen state
// do anything. Elsewhere (no window manager, one without those hints) the
// window has to cover the screen by its own geometry. Other platforms handle
// full screen themselves. User-interface thread only.

namespace platform
{

class TWindowManager
{
public:
    // True when full screen is best asked of the window manager: on X11 a
    // running window manager that supports _NET_WM_STATE_FULLSCREEN; on any
    // platform other than X11 always (except the offscreen and minimal ones).
    static bool HandlesFullScreen();
};

} // namespace platform
