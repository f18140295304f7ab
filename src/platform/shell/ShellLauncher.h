#pragma once
// Opening an item with the desktop's default application. All opening goes
// through one replaceable launch function (QDesktopServices::openUrl by
// default), so tests install their own and nothing is started. The path is
// handed over literally as a file URL: no environment variables are expanded
// and nothing is run through a shell. User-interface thread only.
#include <QString>
#include <QUrl>
#include <functional>

namespace platform
{

class TShellLauncher
{
public:
    using TLaunchFn = std::function<bool(const QUrl &)>;

    // Opens a host path; the launch function's answer.
    static bool Open(const QString &path);
    // Installs a launch function (an empty one restores the default); returns the
    // one that was installed before.
    static TLaunchFn SetLauncher(TLaunchFn fn);
};

} // namespace platform
