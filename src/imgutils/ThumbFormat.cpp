/*
 * Converts the cache file's header and record fields between structs and fixed-size byte arrays.
 * Each encoder places its fields at explicit offsets and the matching decoder reads the same ones,
 * so a layout change must be made in both. Nothing here touches a file or checks a value: reading,
 * writing and range checks are left to the callers.
 */
#include "imgutils/ThumbFormat.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace imgutils
{
namespace
{

void PutInt32(char *at, std::int32_t value)
{
    qToLittleEndian(value, at);
}

// The bits travel as a 64-bit integer so that byte order is handled as for integers and the value
// comes back bit for bit.
void PutDouble(char *at, double value)
{
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), at);
}

double GetDouble(const char *at)
{
    return std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(at));
}

} // namespace

std::array<char, 4> EncodeInt32(std::int32_t Value)
{
    std::array<char, 4> bytes{};
    PutInt32(bytes.data(), Value);
    return bytes;
}

std::int32_t DecodeInt32(const char *Bytes)
{
    return qFromLittleEndian<std::int32_t>(Bytes);
}

// Offsets count from the end of the 4-byte signature: the record count at 16 here is byte 20 of
// the file.
ThumbHeaderBytes EncodeHeader(const ThumbHeader &Header)
{
    ThumbHeaderBytes bytes{};
    PutInt32(&bytes[0], Header.Version);
    std::memcpy(&bytes[4], Header.WriterName.data(), ThumbWriterNameSize);
    std::memcpy(&bytes[14], Header.Padding.data(), 2);
    PutInt32(&bytes[16], Header.Count);
    return bytes;
}

ThumbHeader DecodeHeader(const ThumbHeaderBytes &Bytes)
{
    ThumbHeader header;
    header.Version = DecodeInt32(&Bytes[0]);
    std::memcpy(header.WriterName.data(), &Bytes[4], ThumbWriterNameSize);
    std::memcpy(header.Padding.data(), &Bytes[14], 2);
    header.Count = DecodeInt32(&Bytes[16]);
    return header;
}

ThumbFixedPartBytes EncodeFixedPart(std::int32_t NameLength, const TThumbEntry &Entry)
{
    // Zeroing the array is what sets the padding at bytes 20 to 23, which no line below writes; it
    // puts the doubles at 24 and 32, multiples of 8.
    ThumbFixedPartBytes bytes{};
    PutInt32(&bytes[0], NameLength);
    PutInt32(&bytes[4], Entry.Reserved1);
    PutInt32(&bytes[8], Entry.DataSize);
    PutInt32(&bytes[12], Entry.ThumbWidth);
    PutInt32(&bytes[16], Entry.ThumbHeight);
    PutDouble(&bytes[24], Entry.TimeWritten);
    PutDouble(&bytes[32], Entry.FileDate);
    PutInt32(&bytes[40], Entry.FileSize);
    PutInt32(&bytes[44], Entry.SourceWidth);
    PutInt32(&bytes[48], Entry.SourceHeight);
    PutInt32(&bytes[52], Entry.Reserved2);
    return bytes;
}

// Lengths come back as stored, negative or oversized ones included, so they need checking before
// they size a buffer or move a position.
TThumbEntry DecodeFixedPart(const ThumbFixedPartBytes &Bytes, std::int32_t &NameLength)
{
    NameLength = DecodeInt32(&Bytes[0]);
    TThumbEntry entry;
    entry.Reserved1 = DecodeInt32(&Bytes[4]);
    entry.DataSize = DecodeInt32(&Bytes[8]);
    entry.ThumbWidth = DecodeInt32(&Bytes[12]);
    entry.ThumbHeight = DecodeInt32(&Bytes[16]);
    entry.TimeWritten = GetDouble(&Bytes[24]);
    entry.FileDate = GetDouble(&Bytes[32]);
    entry.FileSize = DecodeInt32(&Bytes[40]);
    entry.SourceWidth = DecodeInt32(&Bytes[44]);
    entry.SourceHeight = DecodeInt32(&Bytes[48]);
    entry.Reserved2 = DecodeInt32(&Bytes[52]);
    return entry;
}

} // namespace imgutils
