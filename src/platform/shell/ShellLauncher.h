#pragma once
// Opening an item with the desktop's default application for its type, as GIO
// knows it (the freedesktop MIME database and desktop entries). All opening
// goes through one replaceable launch function, so tests install their own and
// nothing is started. The path is handed over literally as a file URL: no
// environment variables are expanded and nothing is run through a shell.
// User-interface thread only.
#include <QString>
#include <QUrl>
#include <functional>

namespace platform
{

class TShellLauncher
{
public:
    using TLaunchFn = std::function<bool(const QUrl &)>;

    // Opens a host path; the launch function's answer. On a failure `error`
    // (when given) receives the reason, as a sentence to show.
    static bool Open(const QString &path, QString *error = nullptr);
    // Installs a launch function (an empty one restores the default, GIO's
    // default application); returns the one that was installed before.
    static TLaunchFn SetLauncher(TLaunchFn fn);
};

} // namespace platform
