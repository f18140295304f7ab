/*
 * Follows a symbolic link to its final target and reports the canonical path and whether it is a
 * folder, leaving both outputs untouched on failure.
 */
#include "platform/shell/ShellLink.h"

#include <QFileInfo>

namespace platform
{

bool TShellLink::Resolve(const QString &linkPath, QString &target, bool &isFolder)
{
    const QFileInfo link(linkPath);
    if (!link.isSymLink())
        return false;
    const QString canonical = link.canonicalFilePath(); // empty when dangling or looping
    if (canonical.isEmpty())
        return false;
    target = canonical;
    isFolder = QFileInfo(canonical).isDir();
    return true;
}

} // namespace platform
