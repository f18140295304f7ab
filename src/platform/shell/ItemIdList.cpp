/*
 * Packs names and kinds into one contiguous block and walks such blocks again. Each identifier's
 * count covers its own header, so adding it to the address leads to the next one, until a count
 * too small for a header ends the walk. The readers get no buffer length and rely on the
 * terminator.
 */
#include "platform/shell/ItemIdList.h"

#include <cstring>

namespace platform
{

namespace
{

// Count (2 bytes) and kind (1 byte) come before the name.
constexpr int HeaderSize = 3;

std::uint16_t ReadCount(const std::uint8_t *p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Stops at nullptr, at the zero terminator and at counts of 1 or 2, which could not cover the
// header.
bool HoldsName(const std::uint8_t *p)
{
    return p && ReadCount(p) >= HeaderSize;
}

} // namespace

TPidl TItemIdList::FromItems(const std::vector<TItemId> &items)
{
    // Starts with the terminator's 2 bytes: names "ab" and "c" need 2 + 5 + 4 = 11.
    std::size_t size = 2;
    for (const TItemId &item : items)
        size += HeaderSize + std::size_t(item.name.size());
    // Also keeps each identifier's count within its 16 bits, so the cast below cannot truncate.
    if (size > 0xFFFF)
        return nullptr;
    TPidl pidl(TShellAllocator::Instance().Alloc(size));
    if (!pidl)
        return pidl;
    std::uint8_t *p = pidl.get();
    for (const TItemId &item : items) {
        const std::uint16_t cb = std::uint16_t(HeaderSize + item.name.size());
        p[0] = std::uint8_t(cb & 0xFF);
        p[1] = std::uint8_t(cb >> 8);
        p[2] = item.kind;
        if (!item.name.isEmpty())
            std::memcpy(p + HeaderSize, item.name.constData(), std::size_t(item.name.size()));
        p += cb;
    }
    return pidl; // the terminator is already zero
}

TPidl TItemIdList::FromNames(const std::vector<QByteArray> &names, TItemKind kind)
{
    std::vector<TItemId> items;
    items.reserve(names.size());
    for (const QByteArray &name : names)
        items.push_back({name, kind});
    return FromItems(items);
}

std::vector<QByteArray> TItemIdList::Names(const std::uint8_t *pidl)
{
    std::vector<QByteArray> names;
    for (const std::uint8_t *p = pidl; HoldsName(p); p += ReadCount(p))
        names.emplace_back(reinterpret_cast<const char *>(p + HeaderSize),
                           ReadCount(p) - HeaderSize);
    return names;
}

QByteArray TItemIdList::FirstName(const std::uint8_t *pidl)
{
    if (!HoldsName(pidl))
        return {};
    return QByteArray(reinterpret_cast<const char *>(pidl + HeaderSize),
                      ReadCount(pidl) - HeaderSize);
}

QByteArray TItemIdList::FirstNameView(const std::uint8_t *pidl)
{
    if (!HoldsName(pidl))
        return {};
    // The view has no zero byte of its own after the name, so use its size, not C string
    // functions.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(pidl + HeaderSize),
                                   ReadCount(pidl) - HeaderSize);
}

TItemKind TItemIdList::FirstKind(const std::uint8_t *pidl)
{
    // An unknown kind byte reads as a file, so the cast yields only declared kinds.
    if (!HoldsName(pidl) || pidl[2] < ikFile || pidl[2] > ikLink)
        return ikFile;
    return TItemKind(pidl[2]);
}

bool TItemIdList::IsSingle(const std::uint8_t *pidl)
{
    // The first test must come first: it makes the jump to the second count valid. With "ab" that
    // count is at offset 5.
    return HoldsName(pidl) && ReadCount(pidl + ReadCount(pidl)) == 0;
}

int TItemIdList::Count(const std::uint8_t *pidl)
{
    int n = 0;
    for (const std::uint8_t *p = pidl; HoldsName(p); p += ReadCount(p))
        ++n;
    return n;
}

} // namespace platform
