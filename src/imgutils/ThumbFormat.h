#pragma once
// The byte layout of the thumbnail cache file. All integers are little-endian;
// date-times are IEEE doubles (see DateTime.h).
//
// Header, 24 bytes: signature 127 (int32), version (int32, written as 103),
// writer name (10 bytes, zero-padded), 2 padding bytes, record count (int32).
// Record: a 56-byte fixed part, the image path (N bytes, no terminator), the
// thumbnail as a complete JPEG stream (D bytes). Fixed part: N, reserved 1, D,
// thumbnail width and height, 4 padding bytes, time written, image last-write
// time, image size, source width and height, reserved 2.
// Plain values and pure functions; any thread.
#include <array>
#include <cstdint>

namespace imgutils
{

inline constexpr std::int32_t ThumbSignature = 127;
inline constexpr std::int32_t ThumbVersion = 103;
inline constexpr int ThumbHeaderSize = 24;
inline constexpr int ThumbHeaderRestSize = 20; // the header after the signature
inline constexpr int ThumbFixedPartSize = 56;
inline constexpr int ThumbWriterNameSize = 10;

// The fields of one record besides its name and data: the caller of WriteEntry
// sets the sizes and reserved values; ReadEntry fills all of them.
struct TThumbEntry {
    std::int32_t Reserved1 = 0;
    std::int32_t DataSize = 0;
    std::int32_t ThumbWidth = 0;
    std::int32_t ThumbHeight = 0;
    double TimeWritten = 0;
    double FileDate = 0;
    std::int32_t FileSize = 0;
    std::int32_t SourceWidth = 0;
    std::int32_t SourceHeight = 0;
    std::int32_t Reserved2 = 0;
};

// The header after the signature.
struct ThumbHeader {
    std::int32_t Version = 0;
    std::array<char, ThumbWriterNameSize> WriterName{};
    std::array<char, 2> Padding{};
    std::int32_t Count = 0;
};

using ThumbHeaderBytes = std::array<char, ThumbHeaderRestSize>;
using ThumbFixedPartBytes = std::array<char, ThumbFixedPartSize>;

ThumbHeaderBytes EncodeHeader(const ThumbHeader &Header);
ThumbHeader DecodeHeader(const ThumbHeaderBytes &Bytes);

// The fixed part of a record whose name is NameLength bytes long. The padding
// bytes are written as zero.
ThumbFixedPartBytes EncodeFixedPart(std::int32_t NameLength, const TThumbEntry &Entry);
// Reads a fixed part; NameLength receives N.
TThumbEntry DecodeFixedPart(const ThumbFixedPartBytes &Bytes, std::int32_t &NameLength);

std::array<char, 4> EncodeInt32(std::int32_t Value);
std::int32_t DecodeInt32(const char *Bytes);

} // namespace imgutils
