/*
 * Finds an EXIF block in a JPEG file and reads a few tags from it. FromJpegFile walks the segments
 * at the head of the file and passes the first EXIF payload to FromPayload, which follows the TIFF
 * directories: the first one, the sub-directory it points to, then the second one. TiffReader does
 * the byte access. Its byte order must be read before any number, and its number readers rely on
 * the caller having checked the range with Has.
 */
#include "platform/jpeg/ExifData.h"

#include "platform/core/RegularFile.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{

constexpr std::size_t ExifHeaderBytes = 6; // "Exif\0\0"
constexpr unsigned OrientationTag = 0x0112;
constexpr unsigned ExifIfdTag = 0x8769;
constexpr unsigned DateTimeOriginalTag = 0x9003;
constexpr unsigned ThumbnailOffsetTag = 0x0201;
constexpr unsigned ThumbnailLengthTag = 0x0202;
constexpr unsigned ShortType = 3;
constexpr unsigned AsciiType = 2;
// "YYYY:MM:DD HH:MM:SS" and its terminating NUL.
constexpr unsigned DateTimeBytes = 20;

// Reads the TIFF structure after the EXIF header in the byte order its
// header names ("II" little-endian, "MM" big-endian).
class TiffReader
{
public:
    // Keeps only the pointer, so the block must outlive the reader.
    TiffReader(const unsigned char *data, std::size_t size) : FData(data), FSize(size) {}

    bool ReadByteOrder()
    {
        // Eight bytes cover the byte order, the number 42 and the first IFD's offset, which lets
        // FromPayload call Long(4) without a further check.
        if (FSize < 8)
            return false;
        if (FData[0] == 'I' && FData[1] == 'I')
            FLittle = true;
        else if (FData[0] == 'M' && FData[1] == 'M')
            FLittle = false;
        else
            return false;
        return Short(2) == 42;
    }

    bool Has(std::size_t offset, std::size_t bytes) const
    {
        // Subtracting after the first comparison avoids the wrap-around that offset + bytes could
        // have with a huge offset from the file.
        return offset <= FSize && bytes <= FSize - offset;
    }

    // Unchecked: both bytes must lie inside the block. The bytes 01 12 give 0x0112 in "MM" order
    // and 0x1201 in "II" order.
    unsigned Short(std::size_t at) const
    {
        const unsigned a = FData[at], b = FData[at + 1];
        return FLittle ? a | (b << 8) : (a << 8) | b;
    }

    unsigned long Long(std::size_t at) const
    {
        return FLittle ? Short(at) | (static_cast<unsigned long>(Short(at + 2)) << 16)
                       : (static_cast<unsigned long>(Short(at)) << 16) | Short(at + 2);
    }

    const unsigned char *Data() const { return FData; }

    // Calls `entry(tag, type, count, at)` for each entry of the IFD at
    // `ifd` (`at`: the entry's start); false when the IFD lies outside the
    // block. Returns the next IFD's offset through `next`.
    template <class F>
    bool ForEachEntry(unsigned long ifd, F entry, unsigned long *next = nullptr) const
    {
        if (!Has(ifd, 2))
            return false;
        const unsigned count = Short(ifd);
        // The whole table is checked before the first callback, so a false result means that no
        // entry was delivered. The count has 16 bits, which limits the product to 65535 * 12 =
        // 786420.
        if (!Has(ifd + 2, std::size_t(count) * 12))
            return false;
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = ifd + 2 + std::size_t(i) * 12;
            // An entry is 12 bytes: tag at 0, type at 2, count at 4, value or offset at 8.
            // Callbacks may therefore read four bytes at `at + 8` without calling Has.
            entry(Short(at), Short(at + 2), Long(at + 4), at);
        }
        const std::size_t end = ifd + 2 + std::size_t(count) * 12;
        // A block that ends right after the table counts as having no next IFD, which 0 stands
        // for.
        if (next)
            *next = Has(end, 4) ? Long(end) : 0;
        return true;
    }

private:
    const unsigned char *FData;
    std::size_t FSize;
    bool FLittle = true;
};

std::optional<qint64> ParseDateTime(const char *text)
{
    // Takes exactly 19 characters, so the terminating NUL is not relied on. An unset date such as
    // "0000:00:00 00:00:00" is invalid and gives no value.
    const QDateTime when =
        QDateTime::fromString(QString::fromLatin1(text, 19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!when.isValid())
        return std::nullopt;
    return when.toMSecsSinceEpoch();
}

} // namespace

TExifData TExifData::FromPayload(const unsigned char *payload, std::size_t size)
{
    TExifData exif;
    if (payload == nullptr || size < ExifHeaderBytes ||
        std::memcmp(payload, "Exif\0\0", ExifHeaderBytes) != 0)
        return exif;
    // TIFF offsets count from the byte order mark, not from the payload's start, so the reader
    // begins after the six header bytes.
    TiffReader tiff(payload + ExifHeaderBytes, size - ExifHeaderBytes);
    if (!tiff.ReadByteOrder())
        return exif;
    unsigned long exifIfd = 0, nextIfd = 0;
    // The first IFD, that of the main picture: orientation and the Exif sub-IFD.
    const bool first = tiff.ForEachEntry(
        tiff.Long(4),
        [&](unsigned tag, unsigned type, unsigned long count, std::size_t at) {
            if (tag == OrientationTag && type == ShortType && count >= 1) {
                // A single SHORT sits at the start of the value field.
                const unsigned value = tiff.Short(at + 8);
                exif.orientation = value >= 1 && value <= 8 ? int(value) : 1;
            } else if (tag == ExifIfdTag) {
                exifIfd = tiff.Long(at + 8);
            }
        },
        &nextIfd);
    if (!first)
        return exif;
    // The result is ignored on purpose of the defaults: an unreadable sub-IFD leaves takenMs empty
    // but keeps the orientation already found.
    if (exifIfd != 0)
        tiff.ForEachEntry(exifIfd, [&](unsigned tag, unsigned type, unsigned long count,
                                       std::size_t at) {
            // Twenty bytes do not fit the four-byte value field, so with this count the field
            // holds the text's offset.
            if (tag != DateTimeOriginalTag || type != AsciiType || count != DateTimeBytes)
                return;
            const unsigned long value = tiff.Long(at + 8);
            if (tiff.Has(value, DateTimeBytes))
                exif.takenMs = ParseDateTime(reinterpret_cast<const char *>(tiff.Data() + value));
        });
    // The second IFD describes the thumbnail.
    unsigned long offset = 0, length = 0;
    if (nextIfd != 0)
        tiff.ForEachEntry(nextIfd, [&](unsigned tag, unsigned, unsigned long, std::size_t at) {
            if (tag == ThumbnailOffsetTag)
                offset = tiff.Long(at + 8);
            else if (tag == ThumbnailLengthTag)
                length = tiff.Long(at + 8);
        });
    // Both values are collected first because the range can be judged only when offset and length
    // are known together.
    if (offset != 0 && length != 0 && tiff.Has(offset, length)) {
        // Back to counting from the payload's start: a TIFF offset of 500 becomes 506.
        exif.thumbnailOffset = qint64(ExifHeaderBytes + offset);
        exif.thumbnailLength = qint64(length);
    }
    return exif;
}

TExifData TExifData::FromJpegFile(const QString &path, qint64 maxBytes)
{
    const TUniqueFd fd = OpenRegularFile(path);
    if (!fd.Valid())
        return {};
    QByteArray head(maxBytes, Qt::Uninitialized);
    qint64 got = 0;
    // A read may return fewer bytes than asked, so reading goes on until the limit, the end of the
    // file or an error. Whatever arrived by then is still searched.
    while (got < maxBytes) {
        const ssize_t n = ReadSome(fd.Get(), head.data() + got, std::size_t(maxBytes - got));
        if (n <= 0)
            break;
        got += n;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(head.constData());
    if (got < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return {};
    // The segments before the picture's data: marker, two bytes of length
    // (counting themselves), payload.
    qint64 at = 2;
    // Four bytes must be present, because the marker and the length field are both read below.
    while (at + 4 <= got && bytes[at] == 0xFF) {
        const unsigned marker = bytes[at + 1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xFF) {
            at += marker == 0xFF ? 1 : 2; // fill bytes and markers without a length
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break; // the picture's data starts: no EXIF after it
        const qint64 length = (qint64(bytes[at + 2]) << 8) | bytes[at + 3];
        // The length includes its own two bytes. A smaller value would make the payload size
        // negative, and then huge as a size_t.
        if (length < 2)
            break;
        // An APP1 segment without this header, such as an XMP block, is stepped over like any
        // other segment.
        if (marker == 0xE1 && at + 4 + qint64(ExifHeaderBytes) <= got &&
            std::memcmp(bytes + at + 4, "Exif\0\0", ExifHeaderBytes) == 0) {
            const qint64 payload = at + 4;
            // A segment running past the bytes read is cut there, so FromPayload checks its
            // offsets against what is really in the buffer.
            const qint64 size = std::min(length - 2, got - payload);
            TExifData exif = FromPayload(bytes + payload, std::size_t(size));
            // Moves the offset from payload to file: 506 in a payload that starts at byte 6
            // becomes 512.
            if (exif.thumbnailOffset)
                *exif.thumbnailOffset += payload;
            return exif;
        }
        // Two marker bytes plus the length: from byte 2, a length of 16 leads to byte 20.
        at += 2 + length;
    }
    return {};
}

} // namespace platform
