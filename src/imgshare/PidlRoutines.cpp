/*
 * Walks, copies, cuts and joins PIDLs, which are runs of identifiers that each start with a 16-bit
 * byte count and end at a count of zero. No buffer length is passed along, so a walk stops only at
 * that terminator and every PIDL given must have one. New PIDLs are allocated through PidlAlloc,
 * mostly by way of Copy, which refuses oversized results. The remaining routines pass comparisons,
 * names and icon look-ups on to the shell.
 */
#include "imgshare/PidlRoutines.h"

#include "platform/shell/ShellTypes.h"
#include "platform/shellui/SystemImageList.h"

#include <cstring>

namespace imgshare
{

namespace
{

std::uint16_t Count(const std::uint8_t *id)
{
    // Low byte first: 0x2C, 0x01 is 300. The count includes its own two bytes, so adding it to the
    // address reaches the next identifier.
    return std::uint16_t(id[0] | (id[1] << 8));
}

// Total byte size without the 16-bit limit, so callers can refuse what does not fit.
std::size_t WideSize(const std::uint8_t *pidl)
{
    if (!pidl)
        return 0;
    // Starts at 2 for the terminator: identifiers of 20 and 30 bytes give 52.
    std::size_t size = 2;
    for (const std::uint8_t *p = pidl; Count(p) != 0; p += Count(p))
        size += Count(p);
    return size;
}

TPidl Copy(const std::uint8_t *from, std::size_t n, std::size_t allocSize)
{
    // Checked before the cast below, which would cut 0x10002 down to 2.
    if (allocSize > 0xFFFF)
        return nullptr;
    TPidl out = PidlAlloc(std::uint16_t(allocSize));
    // With n at 0 `from` may be null, as when PidlConcat has no first part.
    if (out && n)
        std::memcpy(out.get(), from, n);
    return out;
}

} // namespace

TPidl PidlAlloc(std::uint16_t n)
{
    return TPidl(platform::TShellAllocator::Instance().Alloc(n));
}

void PidlFree(TPidl &pidl)
{
    pidl.reset();
}

const std::uint8_t *PidlNext(const std::uint8_t *id)
{
    if (!id || Count(id) == 0)
        return nullptr;
    // May point at the terminator, so a caller has to test the count before using it as an
    // identifier.
    return id + Count(id);
}

std::uint16_t PidlSize(const std::uint8_t *pidl)
{
    return std::uint16_t(WideSize(pidl));
}

TPidl PidlConcat(const std::uint8_t *first, const std::uint8_t *second)
{
    if (!second)
        return nullptr;
    // Only the second terminator is kept: sizes of 52 and 22 give 50 + 22 = 72.
    const std::size_t head = first ? WideSize(first) - 2 : 0;
    const std::size_t tail = WideSize(second);
    TPidl out = Copy(first, head, head + tail);
    if (out)
        std::memcpy(out.get() + head, second, tail);
    return out;
}

TPidl PidlCopyFirst(const std::uint8_t *pidl)
{
    if (!pidl || Count(pidl) >= 0xFFFE)
        return nullptr;
    // The identifier, then a zero terminator (the allocation is zero-filled).
    return Copy(pidl, Count(pidl), std::size_t(Count(pidl)) + 2);
}

TPidl PidlClone(const std::uint8_t *pidl)
{
    if (!pidl)
        return nullptr;
    return Copy(pidl, WideSize(pidl), WideSize(pidl));
}

TPidl PidlParent(const std::uint8_t *pidl)
{
    TPidl out = PidlClone(pidl);
    if (!out || Count(out.get()) == 0)
        return out;
    // Ends on the start of the last identifier. Zeroing its count makes it the terminator: for
    // identifiers of 20 and 30 bytes the cut is at offset 20 and the size falls from 52 to 22.
    std::uint8_t *last = out.get();
    for (std::uint8_t *p = last; Count(p) != 0; p += Count(p))
        last = p;
    last[0] = 0;
    last[1] = 0;
    return out;
}

TPidl PidlLast(const std::uint8_t *pidl)
{
    if (!pidl)
        return nullptr;
    // Declared outside the block because `pidl` points into it during the loop below.
    TPidl desktopDir;
    if (Count(pidl) == 0) {
        desktopDir =
            platform::TShellFolder::SpecialFolderLocation(platform::CSIDL_DESKTOPDIRECTORY);
        pidl = desktopDir.get();
        if (!pidl)
            return nullptr;
    }
    TPidl last;
    // Starts at the second identifier, which is why a single one gives none. Each pass replaces
    // the copy before it, so the last one remains.
    for (const std::uint8_t *p = PidlNext(pidl); p && Count(p) != 0; p = PidlNext(p))
        last = PidlCopyFirst(p);
    return last;
}

bool PidlIsDesktop(const std::uint8_t *pidl)
{
    if (!pidl)
        return false;
    const TPidl desktop = platform::TShellFolder::SpecialFolderLocation(platform::CSIDL_DESKTOP);
    return desktop &&
           CompareWithFolder(*platform::TShellFolder::Desktop(), pidl, desktop.get()) == 0;
}

std::int16_t CompareWithFolder(platform::TShellFolder &folder, const std::uint8_t *a,
                               const std::uint8_t *b, int column)
{
    // The order is in the low 16 bits of the result, read as signed: 0xFFFF becomes -1, so callers
    // can test the sign.
    return std::int16_t(std::uint16_t(folder.CompareIDs(column, a, b) & 0xFFFF));
}

QString GetItemName(platform::TShellFolder &folder, const std::uint8_t *child, std::uint32_t flags)
{
    return folder.GetDisplayNameOf(child, flags).value_or(QString());
}

int SystemIconIndex(const std::uint8_t *absolutePidl, std::uint32_t flags)
{
    // SHGFI_PIDL makes the shell read the first argument as a PIDL instead of a path.
    return platform::TSystemImageList::FileInfoIndex(absolutePidl, flags | platform::SHGFI_PIDL);
}

} // namespace imgshare
