#pragma once
// Decodes BMP files of every layout that common programs write: OS/2 core and
// version 2 headers, Windows information headers of 40, 52, 56, 108 and 124
// bytes; 1, 2, 4 and 8 bits with a colour table, 16 and 32 bits with default or
// explicit channel masks, 24 bits; RLE8 and RLE4; bottom-up and top-down rows.
//
// Every pixel of the result is written from the file: RLE codes that skip
// pixels (delta, end of line, end of bitmap) leave colour 0 of the colour
// table there, an index past the table gives black, and channels narrower
// than 8 bits are widened by repeating their top bits (31 of 5 bits is 255).
// The header is checked before any pixel memory is taken: more than
// 100 million pixels is refused, and so is a file shorter than its pixel rows.
// An alpha channel is not kept; the picture is opaque, as when such a file is
// drawn on a 24-bit bitmap.
//
// One object decodes one file; any thread.
#include "platform/core/Limits.h"

#include <QIODevice>
#include <QImage>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace platform
{

class BmpDecoder
{
public:
    static constexpr qint64 MaxPicturePixels = limits::MaxPicturePixels;

    // A file that is no readable BMP file; what() names the reason.
    class EBmpError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads a BMP file image from `device`, which is open for reading and
    // positioned at the file's first byte; its size() is the file's length.
    explicit BmpDecoder(QIODevice &device);

    // The picture (QImage::Format_BGR888, rows top first). Throws EBmpError
    // when the file is no usable BMP file, std::bad_alloc when the picture
    // memory cannot be had.
    QImage Decode();

private:
    struct Channel {
        std::uint32_t Mask = 0;
        int Shift = 0;
        int Bits = 0;
    };

    QIODevice &FDevice;
    qint64 FFileSize = 0;
    quint32 FOffBits = 0;
    quint32 FHeaderSize = 0;
    qint64 FWidth = 0;
    qint64 FHeight = 0; // rows; always positive
    bool FTopDown = false;
    int FBitCount = 0;
    quint32 FCompression = 0;
    quint32 FColorsUsed = 0;
    std::array<QRgb, 256> FPalette{}; // entries the file lacks stay black
    std::array<Channel, 3> FChannels{};

    void readHeaders();
    void readMasks(const std::array<std::uint32_t, 3> &masks);
    void readPalette(qint64 paletteStart);
    void readBytes(char *into, qint64 count, const char *what);
    QImage newPicture() const;
    void decodeRows(QImage &picture);
    void decodeRle(QImage &picture);
    void putRgbRow(const uchar *row, uchar *out) const;
};

} // namespace platform
