/*
 * Decodes an uncompressed or run-length coded BMP file from a device into a picture of 24-bit BGR
 * pixels. Decode drives the work: the headers are read and checked first and leave the size, bit
 * count, channel masks and colour table in the decoder's fields, and the row or RLE decoder then
 * fills the picture from those fields. Headers, masks and colour table are read one after another
 * from the device's current position, so it must stand at the start of the file. A file that
 * cannot be used ends in EBmpError, and a failed picture allocation in std::bad_alloc.
 */
#include "BmpDecoder.h"

#include "platform/core/Cancel.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace platform
{

namespace
{

constexpr int FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 MaxHeaderSize = 124;
constexpr quint32 BI_RGB = 0;
constexpr quint32 BI_RLE8 = 1;
constexpr quint32 BI_RLE4 = 2;
constexpr quint32 BI_BITFIELDS = 3;
constexpr quint32 BI_ALPHABITFIELDS = 6;
constexpr qint64 RleChunk = 64 * 1024;

[[noreturn]] void fail(const std::string &reason)
{
    throw BmpDecoder::EBmpError("not a usable bitmap file: " + reason);
}

// Headers of 16 to 64 bytes other than the Windows ones are OS/2 version 2
// headers, whose fields past the first 16 bytes mean something else.
bool isOs2V2Header(quint32 size)
{
    return size >= 16 && size <= 64 && size != 40 && size != 52 && size != 56;
}

// No accepted size exceeds MaxHeaderSize, so the header fits the fixed buffer that readHeaders
// reads it into.
bool isKnownHeader(quint32 size)
{
    return size == CoreHeaderSize || (size >= 16 && size <= 64) || size == 108 ||
           size == MaxHeaderSize;
}

// A channel value of `bits` bits widened to 8 bits: narrower values repeat
// their bits from the top (5 bits abcde give abcdeabc), wider ones keep their
// top 8 bits.
int widen(std::uint32_t value, int bits)
{
    // A channel without bits reads as 0; the loop below would never end for it, since `filled`
    // would not grow.
    if (bits == 0)
        return 0;
    if (bits >= 8)
        return int(value >> (bits - 8));
    // For 5 bits and the value 22 (10110), two rounds give 1011010110 with 10 bits filled, and
    // dropping the lowest 2 leaves 10110101, which is 181. Full scale stays full scale: 31 gives
    // 255.
    std::uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << bits) | value;
        filled += bits;
    }
    return int(out >> (filled - 8));
}

// Blue comes first because the picture is Format_BGR888.
void putColor(uchar *at, QRgb color)
{
    at[0] = uchar(qBlue(color));
    at[1] = uchar(qGreen(color));
    at[2] = uchar(qRed(color));
}

// Bytes of the RLE data, read in chunks so that a large file is never held
// whole.
class RleSource
{
public:
    explicit RleSource(QIODevice &device) : FDevice(device), FBuffer(RleChunk) {}

    // The next byte; false at the end of the file.
    bool Next(uchar &byte)
    {
        // Refills only once the chunk is used up, so the device usually stands further on than the
        // bytes handed out. A read error counts as the end of the data, as both give no bytes.
        if (FPos == FEnd) {
            const qint64 got = FDevice.read(reinterpret_cast<char *>(FBuffer.data()), RleChunk);
            if (got <= 0)
                return false;
            FPos = 0;
            FEnd = got;
        }
        byte = FBuffer[size_t(FPos++)];
        return true;
    }

private:
    QIODevice &FDevice;
    std::vector<uchar> FBuffer;
    qint64 FPos = 0;
    qint64 FEnd = 0;
};

} // namespace

// The file size is taken once, here; Decode measures the pixel data against it.
BmpDecoder::BmpDecoder(QIODevice &device) : FDevice(device), FFileSize(device.size()) {}

void BmpDecoder::readBytes(char *into, qint64 count, const char *what)
{
    if (count > 0 && FDevice.read(into, count) != count)
        fail(std::string("the file ends inside its ") + what);
}

// The masks come in the order red, green, blue, and the channels keep that order. The mask 0x07E0,
// for example, gives shift 5 and 6 bits.
void BmpDecoder::readMasks(const std::array<std::uint32_t, 3> &masks)
{
    for (size_t i = 0; i < masks.size(); ++i) {
        Channel &channel = FChannels[i];
        channel = {};
        const std::uint32_t mask = masks[i];
        if (mask == 0)
            continue;
        const int shift = std::countr_zero(mask);
        const int bits = std::popcount(mask);
        // Shifted down, a mask without gaps equals 2^bits - 1: 0x07E0 gives 63, while 0x0505 has 4
        // bits set but is not 15. The 64-bit arithmetic lets a mask of all 32 bits pass through
        // the same test.
        if ((std::uint64_t(mask) >> shift) != (std::uint64_t(1) << bits) - 1)
            fail("a channel mask is not contiguous");
        if (FBitCount < 32 && (std::uint64_t(mask) >> FBitCount) != 0)
            fail("a channel mask lies outside the pixel");
        channel = {mask, shift, bits};
    }
}

void BmpDecoder::readHeaders()
{
    uchar fileHeader[FileHeaderSize];
    readBytes(reinterpret_cast<char *>(fileHeader), FileHeaderSize, "file header");
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        fail("no bitmap signature");
    FOffBits = qFromLittleEndian<quint32>(fileHeader + 10);

    // Zeroed so that fields past the end of a short header read as 0: a 16-byte header thus has no
    // compression and the default number of colours.
    uchar info[MaxHeaderSize] = {};
    readBytes(reinterpret_cast<char *>(info), 4, "information header");
    FHeaderSize = qFromLittleEndian<quint32>(info);
    if (!isKnownHeader(FHeaderSize))
        fail("unknown information header size " + std::to_string(FHeaderSize));
    readBytes(reinterpret_cast<char *>(info) + 4, FHeaderSize - 4, "information header");

    const bool core = FHeaderSize == CoreHeaderSize;
    const bool os2v2 = isOs2V2Header(FHeaderSize);
    int planes = 0;
    if (core) {
        FWidth = qFromLittleEndian<quint16>(info + 4);
        FHeight = qFromLittleEndian<quint16>(info + 6);
        planes = qFromLittleEndian<quint16>(info + 8);
        FBitCount = qFromLittleEndian<quint16>(info + 10);
    } else {
        FWidth = qFromLittleEndian<qint32>(info + 4);
        FHeight = qFromLittleEndian<qint32>(info + 8);
        planes = qFromLittleEndian<quint16>(info + 12);
        FBitCount = qFromLittleEndian<quint16>(info + 14);
        FCompression = qFromLittleEndian<quint32>(info + 16);
        FColorsUsed = qFromLittleEndian<quint32>(info + 32);
    }
    // A negative height marks rows stored from the top down. The field is 64 bits wide, so even
    // the lowest 32-bit value can be negated.
    if (FHeight < 0) {
        FTopDown = true;
        FHeight = -FHeight;
    }
    if (planes != 1)
        fail("plane count is not 1");
    if (FWidth <= 0 || FHeight <= 0)
        fail("empty or negative width or height");
    // Both factors are positive and below 2^32, and they come from at most 31-bit values, so the
    // 64-bit product cannot overflow. The limit also keeps the later casts to int in range.
    if (FWidth * FHeight > MaxPicturePixels)
        fail("more than 100 million pixels");

    const bool bitfields = FCompression == BI_BITFIELDS || FCompression == BI_ALPHABITFIELDS;
    // Past this switch the bit count is one of 1, 2, 4, 8, 16, 24 and 32. The row decoder relies
    // on that: pixels below 8 bits never straddle two bytes.
    switch (FCompression) {
    case BI_RGB:
        if (FBitCount != 1 && FBitCount != 2 && FBitCount != 4 && FBitCount != 8 &&
            FBitCount != 16 && FBitCount != 24 && FBitCount != 32)
            fail("unsupported bit count " + std::to_string(FBitCount));
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (FBitCount != (FCompression == BI_RLE8 ? 8 : 4))
            fail("RLE compression with a wrong bit count");
        if (FTopDown)
            fail("RLE compressed rows cannot run top-down");
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        // OS/2 headers use the value 3 for Huffman coding instead.
        if (os2v2)
            fail("OS/2 Huffman coding is not supported");
        if (FBitCount != 16 && FBitCount != 32)
            fail("channel masks with a bit count other than 16 or 32");
        break;
    default:
        fail("unsupported compression " + std::to_string(FCompression));
    }

    // The file position where the colour table would begin: 54 after a 40-byte header, 66 when
    // three masks follow it.
    qint64 paletteStart = FileHeaderSize + FHeaderSize;
    if (bitfields) {
        std::array<std::uint32_t, 3> masks{};
        if (FHeaderSize == 40) {
            // The masks follow the 40-byte header (the alpha mask too, unused).
            uchar extra[16];
            const int count = FCompression == BI_ALPHABITFIELDS ? 16 : 12;
            readBytes(reinterpret_cast<char *>(extra), count, "channel masks");
            paletteStart += count;
            for (size_t i = 0; i < 3; ++i)
                masks[i] = qFromLittleEndian<quint32>(extra + 4 * i);
        } else {
            // The header sizes left here are 52 bytes or more and hold the three masks themselves,
            // from byte 40 on.
            for (size_t i = 0; i < 3; ++i)
                masks[i] = qFromLittleEndian<quint32>(info + 40 + 4 * i);
        }
        readMasks(masks);
    } else if (FBitCount == 16) {
        // Without masks, 16-bit pixels have 5 bits for each channel and the top bit is ignored.
        readMasks({0x7C00, 0x03E0, 0x001F});
    } else if (FBitCount == 32) {
        readMasks({0x00FF0000, 0x0000FF00, 0x000000FF});
    }
    // This also keeps the room for the colour table, worked out in readPalette, from being
    // negative.
    if (FOffBits < paletteStart)
        fail("the pixel data overlaps the headers");
    if (FBitCount <= 8)
        readPalette(paletteStart);
}

// The device must already stand at `paletteStart`. The entries read are the fewest of what the
// header states, what fits before the pixel data and what the bit count can address: with 8 bits,
// a table at 54 and pixels at 118, (118 - 54) / 4 gives 16.
void BmpDecoder::readPalette(qint64 paletteStart)
{
    const bool core = FHeaderSize == CoreHeaderSize;
    const qint64 entrySize = core ? 3 : 4;
    const qint64 maxEntries = qint64(1) << FBitCount;
    qint64 count = (!core && FColorsUsed != 0) ? qint64(FColorsUsed) : maxEntries;
    // Writers that keep a shorter table than the header says are common (the
    // pixel offset tells where it really ends); the entries it lacks are black.
    count = std::min(count, (qint64(FOffBits) - paletteStart) / entrySize);
    // The header's count may exceed what a pixel can index; this keeps the writes to FPalette
    // below 2^FBitCount.
    count = std::min(count, maxEntries);
    if (count <= 0)
        fail("a colour table is missing");
    std::vector<uchar> table(static_cast<size_t>(count * entrySize));
    readBytes(reinterpret_cast<char *>(table.data()), qint64(table.size()), "colour table");
    for (qint64 i = 0; i < count; ++i) {
        const uchar *e = table.data() + i * entrySize;
        FPalette[size_t(i)] = qRgb(e[2], e[1], e[0]);
    }
}

QImage BmpDecoder::newPicture() const
{
    // The format has the byte order of 24-bit BMP pixels, which lets decodeRows copy such rows
    // unchanged.
    QImage picture(int(FWidth), int(FHeight), QImage::Format_BGR888);
    if (picture.isNull())
        throw std::bad_alloc();
    // The bytes that pad each row to 4 bytes are written too, so nothing in
    // the picture's memory is left as the allocator found it.
    const qsizetype used = qsizetype(FWidth) * 3;
    const qsizetype padding = picture.bytesPerLine() - used;
    if (padding > 0)
        for (int y = 0; y < picture.height(); ++y)
            std::memset(picture.scanLine(y) + used, 0, size_t(padding));
    return picture;
}

// Serves 16-bit and 32-bit rows only. With the default 16-bit masks, the pixel 0x7C00 has red 31
// and no green or blue, so it is written as 0, 0, 255.
void BmpDecoder::putRgbRow(const uchar *row, uchar *out) const
{
    for (qint64 x = 0; x < FWidth; ++x, out += 3) {
        const std::uint32_t pixel = FBitCount == 16 ? qFromLittleEndian<quint16>(row + 2 * x)
                                                    : qFromLittleEndian<quint32>(row + 4 * x);
        const Channel &r = FChannels[0], &g = FChannels[1], &b = FChannels[2];
        out[0] = uchar(widen((pixel & b.Mask) >> b.Shift, b.Bits));
        out[1] = uchar(widen((pixel & g.Mask) >> g.Shift, g.Bits));
        out[2] = uchar(widen((pixel & r.Mask) >> r.Shift, r.Bits));
    }
}

void BmpDecoder::decodeRows(QImage &picture)
{
    // Rows in the file are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, and (120 + 31) /
    // 32 * 4 gives 16.
    const qint64 rowBytes = (FBitCount * FWidth + 31) / 32 * 4;
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    for (qint64 i = 0; i < FHeight; ++i) {
        ThrowIfCancelled();
        readBytes(reinterpret_cast<char *>(row.data()), rowBytes, "pixel rows");
        // Unless the file runs top-down, its first row is the bottom line of the picture.
        uchar *out = picture.scanLine(int(FTopDown ? i : FHeight - 1 - i));
        if (FBitCount == 24) {
            std::memcpy(out, row.data(), size_t(FWidth) * 3);
        } else if (FBitCount >= 16) {
            putRgbRow(row.data(), out);
        } else {
            const int mask = (1 << FBitCount) - 1;
            for (qint64 x = 0; x < FWidth; ++x) {
                const qint64 bit = x * FBitCount;
                // The leftmost pixel sits in the highest bits. With 2 bits a pixel, x = 5 starts
                // at bit 10, which is byte 1 with a shift of 8 - 2 - 2 = 4.
                const int shift = 8 - FBitCount - int(bit & 7);
                putColor(out + 3 * x, FPalette[size_t((row[size_t(bit >> 3)] >> shift) & mask)]);
            }
        }
    }
}

void BmpDecoder::decodeRle(QImage &picture)
{
    // Pixels the codes skip keep colour 0 of the table.
    for (int y = 0; y < picture.height(); ++y) {
        uchar *out = picture.scanLine(y);
        for (qint64 x = 0; x < FWidth; ++x)
            putColor(out + 3 * x, FPalette[0]);
    }
    const bool rle4 = FCompression == BI_RLE4;
    // Positions count rows from the bottom; both stay clamped to the picture
    // so that no run of codes can overflow them. Writes outside are dropped.
    qint64 x = 0, y = 0;
    // `x` moves on even when the pixel is dropped, but stops at the width, so a run that is too
    // long never wraps into the next row.
    const auto put = [&](int index) {
        if (x < FWidth && y < FHeight)
            putColor(picture.scanLine(int(FHeight - 1 - y)) + 3 * x, FPalette[size_t(index)]);
        x = std::min(x + 1, FWidth);
    };
    RleSource source(FDevice);
    uchar count = 0, value = 0;
    // Data whose last end-of-line code takes `y` past the top row is complete, even without an
    // end-of-bitmap code.
    while (y < FHeight) {
        if (!source.Next(count) || !source.Next(value))
            fail("the RLE data ends before the end of the bitmap");
        if (count > 0) {
            // In RLE4 the two halves of the byte alternate: count 5 with value 0x12 gives the
            // colours 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(rle4 ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // delta
            uchar dx = 0, dy = 0;
            if (!source.Next(dx) || !source.Next(dy))
                fail("the RLE data ends inside a delta");
            // The offsets are unsigned, so a delta moves only right and up and leaves the skipped
            // pixels as they were.
            x = std::min(x + dx, FWidth);
            y = std::min(y + dy, FHeight);
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            // An RLE4 run of 5 pixels takes 3 bytes; the low half of the third is not drawn, and
            // as 3 is odd, one more padding byte is read afterwards.
            const int bytes = rle4 ? (value + 1) / 2 : value;
            uchar byte = 0;
            for (int i = 0; i < bytes; ++i) {
                if (!source.Next(byte))
                    fail("the RLE data ends inside an absolute run");
                if (!rle4) {
                    put(byte);
                } else {
                    put(byte >> 4);
                    if (2 * i + 1 < value)
                        put(byte & 15);
                }
            }
            if (bytes % 2 == 1 && !source.Next(byte))
                fail("the RLE data ends inside an absolute run");
        }
    }
}

QImage BmpDecoder::Decode()
{
    readHeaders();
    if (FOffBits >= FFileSize)
        fail("the file ends before its pixel data");
    // The header's offset decides where the pixels start, since there may be a gap after the
    // colour table.
    if (!FDevice.seek(FOffBits))
        fail("cannot reach the pixel data");
    const bool rle = FCompression == BI_RLE8 || FCompression == BI_RLE4;
    // Only uncompressed data has a length known in advance. Checking it before the picture is
    // allocated means a short file that claims a large size costs no memory for pixels.
    if (!rle) {
        const qint64 rowBytes = (FBitCount * FWidth + 31) / 32 * 4;
        if (FOffBits + rowBytes * FHeight > FFileSize)
            fail("the file is truncated");
    }
    QImage picture = newPicture();
    if (rle)
        decodeRle(picture);
    else
        decodeRows(picture);
    return picture;
}

} // namespace platform
