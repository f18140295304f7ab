#include "PngPicture.h"

#include "BoxReduce.h"
#include "platform/core/Cancel.h"
#include "platform/core/RegularFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <png.h>
#include <vector>

namespace imgutils
{

namespace
{

// The file is read through a buffer of this size.
constexpr size_t ReadBufferBytes = 64 * 1024;
// The only chunks kept beside the pixels are the palette and the transparent
// colours, a few hundred bytes; no chunk read may need more.
constexpr png_alloc_size_t MaxChunkBytes = 64 * 1024;
constexpr png_uint_32 MaxCachedChunks = 16;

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

// Errors go back to the guarded call by libpng's long jump, silently: the
// caller shows the file's icon. Warnings are of no use to a thumbnail.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Runs one libpng call; false when libpng reported an error. libpng's long
// jump lands here: `call` and the frames between it and libpng hold no object
// with a destructor, so none is skipped.
template <typename Call> bool guarded(png_structp png, const Call &call)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    call();
    return true;
}

struct TPngRead {
    TPngRead()
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning)),
          info(png != nullptr ? png_create_info_struct(png) : nullptr)
    {
    }
    ~TPngRead()
    {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    TPngRead(const TPngRead &) = delete;
    TPngRead &operator=(const TPngRead &) = delete;

    png_structp png;
    png_infop info;
};

// Limits that make a hostile file cheap: sides no longer than the reduction
// handles, no large chunk held, and every ancillary chunk but the transparent
// colours skipped unread (text, colour profiles, EXIF blocks: the picture
// shown does not depend on them, as with Qt's plug-in, which turns no PNG by
// its EXIF block).
void setLimits(png_structp png)
{
    png_set_user_limits(png, TBoxReduce::MaxSide, TBoxReduce::MaxSide);
    png_set_chunk_cache_max(png, MaxCachedChunks);
    png_set_chunk_malloc_max(png, MaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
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

std::optional<QImage> LoadPngPicture(const QString &fileName,
                                     const std::function<QSize(QSize)> &sizeFor, qint64 maxPixels,
                                     QSize &natural)
{
    const platform::TUniqueFd fd = platform::OpenRegularFile(fileName);
    if (!fd.Valid())
        return QImage();
    TPngRead read;
    if (read.info == nullptr)
        return QImage();
    png_structp png = read.png;
    png_infop info = read.info;
    TFileSource source{fd.Get(), std::vector<std::uint8_t>(ReadBufferBytes)};
    png_set_read_fn(png, &source, readBytes);
    setLimits(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    if (!guarded(png, [&] {
            png_read_info(png, info);
            png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
        }))
        return QImage();
    // Interlaced rows come in seven passes over the whole picture.
    if (interlace != PNG_INTERLACE_NONE)
        return std::nullopt;
    natural = QSize(int(width), int(height));
    if (natural.isEmpty() || qint64(width) * height > maxPixels)
        return QImage();
    QSize size = sizeFor(natural);
    if (size.isEmpty() || size.width() > natural.width() || size.height() > natural.height())
        size = natural;
    const bool alpha =
        (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    setTransforms(png);
    if (!guarded(png, [&] { png_read_update_info(png, info); }))
        return QImage();
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return std::nullopt;
    TBoxReduce reduce(natural, size,
                      alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (reduce.Result().isNull())
        return QImage();
    std::vector<std::uint8_t> row(size_t(width) * 4);
    std::uint8_t *const rowData = row.data();
    for (png_uint_32 y = 0; y < height; ++y) {
        platform::ThrowIfCancelled();
        if (!guarded(png, [&] { png_read_row(png, rowData, nullptr); }))
            return QImage();
        reduce.AddRow(rowData);
    }
    // The chunks after the pixels are read too: a file cut short there is
    // as damaged as one cut in its pixels.
    source.readingEnd = true;
    if (!guarded(png, [&] { png_read_end(png, nullptr); }))
        return QImage();
    return reduce.Result();
}

} // namespace imgutils
