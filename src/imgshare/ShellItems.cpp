/*
 * Keeps the items and finds them by linear scan, by pointer or by Id, because sorting changes an
 * item's index but never its Id.
 */
#include "imgshare/ShellItems.h"

#include "imgshare/PidlRoutines.h"
#include "platform/shell/ShellFolder.h"

#include <algorithm>

namespace imgshare
{

TShellItems::~TShellItems()
{
    // Items are freed here, by the base, after the derived list's own clean-up.
    FItems.clear();
}

int TShellItems::IndexOf(const TShellItem *item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)].get() == item)
            return i;
    return -1;
}

void TShellItems::Clear()
{
    // Item pointers are dead after this, while an old Id simply finds nothing, as the counter
    // never hands it out again.
    FItems.clear();
}

int TShellItems::IndexOfId(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)]->Id() == id)
            return i;
    return -1;
}

bool TShellItems::FolderHasAttributes(std::uint32_t mask) const
{
    // The folder PIDL is absolute, so the desktop answers for it.
    const std::uint8_t *folderPidl = FolderPidl();
    if (!folderPidl)
        return false;
    std::uint32_t attributes = mask;
    const std::uint8_t *pidls[] = {folderPidl};
    if (!platform::TShellFolder::Desktop()->GetAttributesOf(pidls, 1, attributes))
        return false;
    return (attributes & mask) != 0 || PidlIsDesktop(folderPidl);
}

// The ordering must answer false for equal items, as std::sort requires, and equal items may
// change places. Only the owning pointers move, so item addresses stay good.
void TShellItems::SortBy(const std::function<bool(TShellItem *, TShellItem *)> &before)
{
    std::sort(FItems.begin(), FItems.end(),
              [&before](const std::unique_ptr<TShellItem> &a,
                        const std::unique_ptr<TShellItem> &b) { return before(a.get(), b.get()); });
}

} // namespace imgshare
