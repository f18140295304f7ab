/*
 * Turns child PIDLs into drag data through their parsing paths; a PIDL that yields no path is left
 * out, and a null array or no path at all gives nullptr.
 */
#include "platform/shellui/ShellDataObject.h"

#include "platform/shell/ShellTypes.h"
#include "platform/shellui/ShellClipboard.h"

namespace platform
{

std::unique_ptr<QMimeData> TShellDataObject::Create(TShellFolder &folder,
                                                    const std::uint8_t *const *pidls, int count)
{
    QStringList paths;
    for (int i = 0; pidls && i < count; ++i) {
        if (std::optional<QString> path = folder.GetDisplayNameOf(pidls[i], SHGDN_FORPARSING))
            paths.append(*path);
    }
    if (paths.isEmpty())
        return nullptr;
    return TShellClipboard::DragData(paths);
}

} // namespace platform
