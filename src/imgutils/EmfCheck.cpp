#include "EmfCheck.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace imgutils
{

namespace
{

constexpr std::uint32_t EmrHeader = 1;
constexpr std::uint32_t EmrEof = 14;
constexpr std::uint32_t EmfSignature = 0x464D4520; // " EMF"
constexpr std::int64_t HeaderBaseSize = 88;        // up to and with the device sizes
constexpr std::int64_t HeaderWithPixelFormat = 100;
constexpr std::int64_t RecordHeadSize = 8; // type and size

std::uint32_t u32(const char *data, std::int64_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, data + at, sizeof value);
    return qFromLittleEndian(value);
}

// A field of `count` units of `unit` bytes at `offset` lies inside the header
// record of `headerSize` bytes, after the fixed part.
bool fieldInside(std::int64_t offset, std::int64_t count, std::int64_t unit,
                 std::int64_t headerSize)
{
    if (count == 0)
        return true;
    return offset >= HeaderBaseSize && offset + count * unit <= headerSize;
}

} // namespace

bool EmfFramingIsSound(const char *emf, std::int64_t size)
{
    if (size < HeaderBaseSize)
        return false;
    std::array<char, HeaderWithPixelFormat> head{};
    std::memcpy(head.data(), emf, std::size_t(std::min<std::int64_t>(size, head.size())));
    const char *const header = head.data();
    if (u32(header, 0) != EmrHeader || u32(header, 40) != EmfSignature)
        return false;
    const std::int64_t headerSize = u32(header, 4);
    if (headerSize < HeaderBaseSize || headerSize % 4 != 0 || headerSize > size)
        return false;
    if (std::int64_t(u32(header, 48)) > size) // the file size the header states
        return false;
    // Description: UTF-16 characters. The converter reads a description
    // wherever its offset points, up to its terminating zero, even when the
    // count says none: one there must be inside the header and end in a zero.
    const std::int64_t descriptionCount = u32(header, 60);
    const std::int64_t descriptionOffset = u32(header, 64);
    if (!fieldInside(descriptionOffset, descriptionCount, 2, headerSize))
        return false;
    if (descriptionOffset != 0) {
        if (descriptionCount == 0)
            return false;
        const std::int64_t last = descriptionOffset + 2 * (descriptionCount - 1);
        if (emf[last] != 0 || emf[last + 1] != 0)
            return false;
    }
    if (headerSize >= HeaderWithPixelFormat &&
        !fieldInside(u32(header, 92), u32(header, 88), 1, headerSize))
        return false;
    std::int64_t position = 0;
    while (position < size) {
        if (size - position < RecordHeadSize)
            return false;
        const std::uint32_t type = u32(emf, position);
        const std::int64_t length = u32(emf, position + 4);
        if (length < RecordHeadSize || length % 4 != 0 || length > size - position)
            return false;
        if (position > 0 && type == EmrHeader)
            return false; // one header only
        position += length;
        if (type == EmrEof)
            break;
    }
    return true;
}

} // namespace imgutils
