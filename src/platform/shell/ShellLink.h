#pragma once
// Resolving a link item: in the file-system namespace a symbolic link plays the
// role of a shortcut. Stateless; safe on any thread.
#include <QString>

namespace platform
{

class TShellLink
{
public:
    // When `linkPath` is a symbolic link whose final target exists: true, with the
    // target's absolute path and whether it is a folder. False otherwise (not a
    // link, dangling, or a loop).
    static bool Resolve(const QString &linkPath, QString &target, bool &isFolder);
};

} // namespace platform
