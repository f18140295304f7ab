#pragma once
// The data object of some children of a folder, for dragging them out: drag
// data naming their paths as TShellClipboard::DragData does.
// Threading: user-interface thread only. Ownership: the QMimeData belongs to
// the caller (QDrag takes it over); it holds copies of the paths, nothing of
// the PIDLs it was made from.
#include "platform/shell/ShellFolder.h"

#include <QMimeData>
#include <cstdint>
#include <memory>

namespace platform
{

class TShellDataObject
{
public:
    // nullptr when no PIDL names an item of `folder`.
    static std::unique_ptr<QMimeData> Create(TShellFolder &folder, const std::uint8_t *const *pidls,
                                             int count);
};

} // namespace platform
