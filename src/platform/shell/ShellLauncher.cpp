#include "platform/shell/ShellLauncher.h"
#include "platform/core/FileNameBytes.h"

// GIO declares members named "signals", a Qt keyword macro: hidden while GIO is read.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace platform
{

namespace
{

TShellLauncher::TLaunchFn &Current()
{
    static TShellLauncher::TLaunchFn fn;
    return fn;
}

// GIO's default application for the file's type; its error message on a failure.
bool LaunchDefault(const QUrl &url, QString *error)
{
    GError *err = nullptr;
    if (g_app_info_launch_default_for_uri(url.toEncoded().constData(), nullptr, &err))
        return true;
    if (error)
        *error = err ? QString::fromUtf8(err->message)
                     : QStringLiteral("No application could be started for it.");
    if (err)
        g_error_free(err);
    return false;
}

} // namespace

bool TShellLauncher::Open(const QString &path, QString *error)
{
    // Made from the path's bytes: QUrl keeps percent-encoded bytes that are not
    // UTF-8 as they are, where fromLocalFile would have lost them.
    const QUrl url = QUrl::fromEncoded(FileUri(path));
    if (!Current())
        return LaunchDefault(url, error);
    const bool opened = Current()(url);
    if (!opened && error)
        *error = QStringLiteral("No application could be started for it.");
    return opened;
}

TShellLauncher::TLaunchFn TShellLauncher::SetLauncher(TLaunchFn fn)
{
    TLaunchFn old = std::move(Current());
    Current() = std::move(fn);
    return old;
}

} // namespace platform
