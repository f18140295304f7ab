#include "PngPicture.h"

#include "BoxReduce.h"
#include "PngRead.h"
#include "platform/core/Cancel.h"
#include "platform/core/RegularFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace imgutils
{

namespace
{

// The file is read through a buffer of this size.
constexpr size_t ReadBufferBytes = 64 * 1024;

// The file, read through a buffer of its own.
struct TFileSource {
    int fd;
    std::vector<std::uint8_t> buffer;
    size_t at = 0, end = 0;
    // Past the pixels: the chunks after them are read.
    bool readingEnd = false;
};

// Copies up to `length` bytes of the file to `data`; fewer at its end or on
// a read error.
size_t take(TFileSource &source, std::uint8_t *data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        if (source.at == source.end) {
            const ssize_t got =
                platform::ReadSome(source.fd, source.buffer.data(), source.buffer.size());
            if (got <= 0)
                break;
            source.at = 0;
            source.end = size_t(got);
        }
        const size_t piece = std::min(length - done, source.end - source.at);
        std::memcpy(data + done, source.buffer.data() + source.at, piece);
        source.at += piece;
        done += piece;
    }
    return done;
}

// libpng's reader. Leaves by libpng's long jump when the file ends early:
// nothing here has a destructor.
void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto &source = *static_cast<TFileSource *>(png_get_io_ptr(png));
    if (take(source, data, length) == length)
        return;
    // Some writers leave out the check sum of the closing chunk; Qt's plug-in
    // takes such a file, and so does this reader.
    if (source.readingEnd && length == 4) {
        const std::uint8_t endCheckSum[4] = {0xae, 0x42, 0x60, 0x82};
        std::memcpy(data, endCheckSum, sizeof endCheckSum);
        return;
    }
    png_error(png, "file cut short");
}

// Every kind of pixel as 8-bit R, G, B, A: palettes and low bit depths
// expanded, transparent colours as alpha, 16 bits rounded to 8, grey made
// RGB, opaque pixels given an alpha of 255.
void setTransforms(png_structp png)
{
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
}

} // namespace

QImage LoadPngPicture(const QString &fileName, const std::function<QSize(QSize)> &sizeFor,
                      qint64 maxPixels, QSize &natural)
{
    const platform::TUniqueFd fd = platform::OpenRegularFile(fileName);
    if (!fd.Valid())
        return {};
    TPngRead read;
    if (!read.Valid())
        return {};
    png_structp png = read.Png();
    png_infop info = read.Info();
    TFileSource source{fd.Get(), std::vector<std::uint8_t>(ReadBufferBytes)};
    png_set_read_fn(png, &source, readBytes);
    // The only chunks kept beside the pixels are the palette and the
    // transparent colours, a few hundred bytes. Every other side chunk (text,
    // colour profiles, EXIF blocks) is skipped unread: the picture shown does
    // not depend on them (no PNG is turned by its EXIF block).
    read.SetLimits(TBoxReduce::MaxSide);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    if (!PngGuarded(png, [&] {
            png_read_info(png, info);
            png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
        }))
        return {};
    natural = QSize(int(width), int(height));
    if (natural.isEmpty() || qint64(width) * height > maxPixels)
        return {};
    QSize size = sizeFor(natural);
    if (size.isEmpty() || size.width() > natural.width() || size.height() > natural.height())
        size = natural;
    const bool alpha =
        (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    setTransforms(png);
    const int passes = png_set_interlace_handling(png);
    if (!PngGuarded(png, [&] { png_read_update_info(png, info); }) ||
        png_get_rowbytes(png, info) != size_t(width) * 4)
        return {};
    TBoxReduce reduce(natural, size,
                      alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (reduce.Result().isNull())
        return {};
    // Interlaced rows come in seven passes over the whole picture: those
    // pictures are held whole (as any decoder must) and reduced once the last
    // pass is in; the others one row at a time.
    const size_t rowBytes = size_t(width) * 4;
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(passes > 1 ? rowBytes * height : rowBytes);
    } catch (const std::bad_alloc &) {
        return {};
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            platform::ThrowIfCancelled();
            std::uint8_t *const row = pixels.data() + (passes > 1 ? rowBytes * y : 0);
            if (!PngGuarded(png, [&] { png_read_row(png, row, nullptr); }))
                return {};
            if (passes == 1)
                reduce.AddRow(row);
        }
    }
    for (png_uint_32 y = 0; passes > 1 && y < height; ++y)
        reduce.AddRow(pixels.data() + rowBytes * y);
    // The chunks after the pixels are read too: a file cut short there is
    // as damaged as one cut in its pixels.
    source.readingEnd = true;
    if (!PngGuarded(png, [&] { png_read_end(png, nullptr); }))
        return {};
    return reduce.Result();
}

} // namespace imgutils
