#pragma once
// HeadlessStart: the start-up of the programs that run without a user (the
// headless demo, the benchmarks). Without a display they draw offscreen; with
// one they use it. Call once, first thing in main, on the thread that becomes
// the user-interface thread; the caller owns the application object it
// returns and keeps it (and argc) alive for the whole run.
#include "Application.h"

#include <memory>

namespace app
{

// Chooses the offscreen platform when neither an X nor a Wayland display is
// set, lets OpenGL contexts share textures (the video window's drawing needs
// it), creates the application object and sets the "C" numeric locale that
// the media player requires.
std::unique_ptr<TApplication> HeadlessStart(int &argc, char **argv);

} // namespace app
