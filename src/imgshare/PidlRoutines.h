#pragma once
// The PIDL routines of the item model. Every PIDL made here comes from the
// shell allocator, zero-filled, and is owned by the caller (TPidl). Sizes are
// 16-bit: a result that would not fit is refused (none). Pure functions over
// their arguments, except those that take a folder object (user-interface
// thread, as folder objects are).
#include "platform/shell/ShellAllocator.h"
#include "platform/shell/ShellFolder.h"

#include <QString>
#include <cstdint>

namespace imgshare
{

using platform::TPidl;

// n zero-filled bytes from the shell allocator; none when it fails.
TPidl PidlAlloc(std::uint16_t n);
// Frees through the shell allocator and leaves the reference none.
void PidlFree(TPidl &pidl);
// The identifier after `id`; none when `id` is the terminator or none.
const std::uint8_t *PidlNext(const std::uint8_t *id);
// Sum of all counts + 2; 0 for none.
std::uint16_t PidlSize(const std::uint8_t *pidl);
// `first` (may be none) without its terminator, then the whole `second`.
TPidl PidlConcat(const std::uint8_t *first, const std::uint8_t *second);
// The first identifier alone, terminated; none for none and for a count of
// 0xFFFE or more (its copy would not fit in 16 bits).
TPidl PidlCopyFirst(const std::uint8_t *pidl);
// A whole copy; none for none.
TPidl PidlClone(const std::uint8_t *pidl);
// A copy without its last identifier (the desktop's empty PIDL stays empty).
TPidl PidlParent(const std::uint8_t *pidl);
// The last identifier alone; none for a PIDL of one identifier. For the desktop
// the user's desktop folder stands in.
TPidl PidlLast(const std::uint8_t *pidl);
// Whether an absolute PIDL names the desktop.
bool PidlIsDesktop(const std::uint8_t *pidl);
// The folder's comparison of two relative PIDLs by column 0, as a signed 16-bit code.
std::int16_t CompareWithFolder(platform::TShellFolder &folder, const std::uint8_t *a,
                               const std::uint8_t *b, int column = 0);
// A child's name of the kind given by SHGDN_* flags; empty when the folder fails.
QString GetItemName(platform::TShellFolder &folder, const std::uint8_t *child, std::uint32_t flags);
// The system image list index of an absolute PIDL's icon (SHGFI_SYSICONINDEX);
// -1 when there is none.
int SystemIconIndex(const std::uint8_t *absolutePidl, std::uint32_t flags);

} // namespace imgshare
