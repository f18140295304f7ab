#include "PngMemory.h"

#include "BoxReduce.h"
#include "PngRead.h"

#include <cstring>
#include <vector>

namespace imgutils
{

namespace
{

// No key the program reads is longer (a file's URI is at most a few
// kilobytes); a text chunk that is, compressed or unpacked, stops the read.
constexpr png_alloc_size_t MaxChunkBytes = 64 * 1024;
// Text chunks held at once; those past it are skipped unread.
constexpr png_uint_32 MaxKeptChunks = 16;

struct TMemorySource {
    const QByteArray &data;
    qsizetype at = 0;
};

void readBytes(png_structp png, png_bytep out, size_t length)
{
    auto &source = *static_cast<TMemorySource *>(png_get_io_ptr(png));
    if (qsizetype(length) > source.data.size() - source.at)
        png_error(png, "data cut short");
    std::memcpy(out, source.data.constData() + source.at, length);
    source.at += qsizetype(length);
}

void collectKeys(png_structp png, png_infop info, const QList<QByteArray> &wanted, TPngKeys &keys)
{
    png_textp text = nullptr;
    int count = 0;
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i) {
        const QByteArray key(text[i].key);
        if (!wanted.contains(key))
            continue;
        // iTXt values are UTF-8; tEXt and zTXt values Latin-1.
        keys.insert(key, text[i].compression >= PNG_ITXT_COMPRESSION_NONE
                             ? QString::fromUtf8(text[i].text, qsizetype(text[i].itxt_length))
                             : QString::fromLatin1(text[i].text, qsizetype(text[i].text_length)));
    }
}

bool startRead(TPngRead &read, TMemorySource &source, bool text)
{
    if (!read.Valid() || !source.data.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    png_set_read_fn(read.Png(), &source, readBytes);
    read.SetLimits(TBoxReduce::MaxSide, MaxChunkBytes, MaxKeptChunks, text);
    return PngGuarded(read.Png(), [&] { png_read_info(read.Png(), read.Info()); });
}

void writeBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void flushBytes(png_structp) {}

// One libpng write, freed with its info structure.
struct TWriteHandles {
    TWriteHandles()
        : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning)),
          info(png != nullptr ? png_create_info_struct(png) : nullptr)
    {
    }
    ~TWriteHandles()
    {
        if (png != nullptr)
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
    TWriteHandles(const TWriteHandles &) = delete;
    TWriteHandles &operator=(const TWriteHandles &) = delete;

    png_structp png;
    png_infop info;
};

} // namespace

QImage DecodePng(const QByteArray &data, qint64 maxPixels, const QList<QByteArray> &wanted,
                 TPngKeys *keys)
{
    TPngRead read;
    TMemorySource source{data};
    const bool text = keys != nullptr && !wanted.isEmpty();
    if (!startRead(read, source, text))
        return {};
    png_structp png = read.Png();
    png_infop info = read.Info();
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || qint64(width) * height > maxPixels)
        return {};
    const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    if (!PngGuarded(png, [&] { png_read_update_info(png, info); }) ||
        png_get_rowbytes(png, info) != size_t(width) * 4)
        return {};
    QImage picture(int(width), int(height),
                   alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (picture.isNull())
        return {};
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.scanLine(int(y));
    if (!PngGuarded(png, [&] {
            png_read_image(png, rows.data());
            png_read_end(png, info);
        }))
        return {};
    if (text)
        collectKeys(png, info, wanted, *keys);
    return picture;
}

TPngKeys ReadPngKeys(const QByteArray &data, const QList<QByteArray> &wanted)
{
    TPngRead read;
    TMemorySource source{data};
    TPngKeys keys;
    // Keys read before the data ends (or goes wrong) count too: `data` may
    // be the start of a file.
    startRead(read, source, true);
    if (read.Valid())
        collectKeys(read.Png(), read.Info(), wanted, keys);
    return keys;
}

QByteArray EncodePng(const QImage &picture, const TPngTexts &text)
{
    if (picture.isNull())
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage pixels =
        picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    TWriteHandles write;
    if (write.info == nullptr)
        return {};
    QByteArray out;
    std::vector<png_text> chunks(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        png_text &chunk = chunks[size_t(i)];
        chunk = {};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char *>(text[i].first.constData());
        chunk.text = const_cast<char *>(text[i].second.constData());
        chunk.text_length = size_t(text[i].second.size());
    }
    png_structp png = write.png;
    png_infop info = write.info;
    const bool written = PngGuarded(png, [&] {
        png_set_write_fn(png, &out, writeBytes, flushBytes);
        png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!chunks.empty())
            png_set_text(png, info, chunks.data(), int(chunks.size()));
        png_write_info(png, info);
        for (int y = 0; y < pixels.height(); ++y)
            png_write_row(png, pixels.constScanLine(y));
        png_write_end(png, nullptr);
    });
    return written ? out : QByteArray();
}

} // namespace imgutils
