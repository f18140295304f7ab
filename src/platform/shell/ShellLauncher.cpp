#include "platform/shell/ShellLauncher.h"

#include <QDesktopServices>

namespace platform
{

namespace
{

TShellLauncher::TLaunchFn &Current()
{
    static TShellLauncher::TLaunchFn fn;
    return fn;
}

} // namespace

bool TShellLauncher::Open(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (Current())
        return Current()(url);
    return QDesktopServices::openUrl(url);
}

TShellLauncher::TLaunchFn TShellLauncher::SetLauncher(TLaunchFn fn)
{
    TLaunchFn old = std::move(Current());
    Current() = std::move(fn);
    return old;
}

} // namespace platform
