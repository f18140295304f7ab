#include "platform/shell/ItemIdList.h"

#include <cstring>

namespace platform
{

namespace
{

std::uint16_t ReadCount(const std::uint8_t *p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

} // namespace

TPidl TItemIdList::FromNames(const std::vector<QByteArray> &names)
{
    std::size_t size = 2;
    for (const QByteArray &n : names)
        size += 2 + std::size_t(n.size());
    TPidl pidl(TShellAllocator::Instance().Alloc(size));
    if (!pidl)
        return pidl;
    std::uint8_t *p = pidl.get();
    for (const QByteArray &n : names) {
        const std::uint16_t cb = std::uint16_t(2 + n.size());
        p[0] = std::uint8_t(cb & 0xFF);
        p[1] = std::uint8_t(cb >> 8);
        if (!n.isEmpty())
            std::memcpy(p + 2, n.constData(), std::size_t(n.size()));
        p += cb;
    }
    return pidl; // the terminator is already zero
}

std::vector<QByteArray> TItemIdList::Names(const std::uint8_t *pidl)
{
    std::vector<QByteArray> names;
    for (const std::uint8_t *p = pidl; p && ReadCount(p) != 0; p += ReadCount(p)) {
        const int cb = ReadCount(p);
        names.emplace_back(reinterpret_cast<const char *>(p + 2), cb >= 2 ? cb - 2 : 0);
        if (cb < 2)
            break; // a malformed count would never move on
    }
    return names;
}

QByteArray TItemIdList::FirstName(const std::uint8_t *pidl)
{
    if (!pidl || ReadCount(pidl) < 2)
        return {};
    return QByteArray(reinterpret_cast<const char *>(pidl + 2), ReadCount(pidl) - 2);
}

QByteArray TItemIdList::FirstNameView(const std::uint8_t *pidl)
{
    if (!pidl || ReadCount(pidl) < 2)
        return {};
    return QByteArray::fromRawData(reinterpret_cast<const char *>(pidl + 2), ReadCount(pidl) - 2);
}

bool TItemIdList::IsSingle(const std::uint8_t *pidl)
{
    return pidl && ReadCount(pidl) >= 2 && ReadCount(pidl + ReadCount(pidl)) == 0;
}

int TItemIdList::Count(const std::uint8_t *pidl)
{
    int n = 0;
    for (const std::uint8_t *p = pidl; p && ReadCount(p) >= 2; p += ReadCount(p))
        ++n;
    return n;
}

} // namespace platform
