#pragma once
// What a browser reads from a JPEG file's EXIF block without decoding the
// picture: the orientation (0x0112), the moment the photo was taken
// (DateTimeOriginal, 0x9003, in the Exif sub-IFD) and where the camera's own
// small JPEG (the second IFD's JPEGInterchangeFormat and its length) lies in
// the file. Every offset is checked against the block read; a damaged block
// gives the defaults. Any thread; plain values.
#include <QString>
#include <cstddef>
#include <optional>

namespace platform
{

struct TExifData {
    // 1 to 8 (ExifOrientation.h); 1 when stated nowhere or invalid.
    int orientation = 1;
    // DateTimeOriginal as milliseconds since the epoch, read as local time
    // (EXIF states no zone), when present and well formed.
    std::optional<qint64> takenMs;
    // The embedded thumbnail's place in the file (FromJpegFile) or in the
    // payload (FromPayload), when the block states one that lies inside it.
    std::optional<qint64> thumbnailOffset;
    qint64 thumbnailLength = 0;

    // The EXIF block of an APP1 segment's payload (starting "Exif\0\0");
    // offsets count from the payload's start.
    static TExifData FromPayload(const unsigned char *payload, std::size_t size);
    // The EXIF block of a JPEG file, found among the segments in its first
    // `maxBytes` bytes (cameras write it first, a few kilobytes long);
    // offsets count from the file's start. Defaults for any other file.
    static TExifData FromJpegFile(const QString &path, qint64 maxBytes = 64 * 1024);
};

} // namespace platform
