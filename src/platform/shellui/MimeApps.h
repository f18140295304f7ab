#pragma once
// The applications registered for a kind of file (GIO's desktop-entry
// database), the default one first, and opening files with one of them. All
// launching goes through one replaceable function, so tests start nothing.
// Threading: user-interface thread only.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform
{

struct TMimeApp {
    QString id;   // desktop entry id, e.g. "viewer.desktop"
    QString name; // name to show
};

class TMimeApps
{
public:
    using TLaunchFn = std::function<bool(const QString &appId, const QStringList &paths)>;

    // The MIME type of a host path ("inode/directory" for a folder).
    static QString TypeOf(const QString &path);
    // The applications for `mimeType`: the default one first, then the others
    // in GIO's order, each once; only those meant to be shown in menus.
    static std::vector<TMimeApp> ForType(const QString &mimeType);
    // Opens `paths` with the application `appId`; the launch function's answer
    // (GIO's launch by default, false when the application is not found). On a
    // failure `error` (when given) receives the reason.
    static bool Launch(const QString &appId, const QStringList &paths, QString *error = nullptr);
    // Installs a launch function (an empty one restores the default); returns
    // the one installed before.
    static TLaunchFn SetLauncher(TLaunchFn fn);
};

} // namespace platform
