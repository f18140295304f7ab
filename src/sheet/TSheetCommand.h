#pragma once
// The program's command-line side: "vostrel --help", "vostrel --version",
// "vostrel sheet ..." and the usage error for an unknown sub-command. Makes
// its own application object on the offscreen platform, so it needs no
// display; the window is never created. Every option, the logo bitmap and the
// folders are checked before any video is opened.
#include <QStringList>

namespace sheet
{

class TSheetCommand
{
public:
    // Runs the command `arguments` ask for (TSheetCommandLine::IsCommand
    // holds for them) and returns the exit status: 0 when every sheet was
    // written or skipped, 1 when any video failed, 2 for a usage error.
    static int Main(int argc, char **argv);
};

} // namespace sheet
