#include "PngMemory.h"

#include "BoxReduce.h"
#include "PngRead.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace imgutils
{

namespace
{

// No key the program reads is longer (a file's URI is at most a few
// kilobytes); a wanted value that is, or that unpacks to more, is dropped.
constexpr qsizetype MaxTextBytes = 64 * 1024;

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

// The zlib stream `packed` unpacked; false when it is damaged or unpacks to
// more than MaxTextBytes (unpacking stops there).
bool unpackText(QByteArrayView packed, QByteArray &text)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    text.resize(MaxTextBytes + 1);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(text.data());
    stream.avail_out = uInt(text.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    text.truncate(qsizetype(stream.total_out));
    return true;
}

// The text keys asked for, taken from the text chunks as libpng meets them;
// a key that comes twice keeps its last value.
struct TKeyReader {
    const QList<QByteArray> &wanted;
    TPngKeys &keys;

    // One tEXt, zTXt or iTXt chunk's data: the key, a zero byte, then the
    // value (tEXt); a compression method and the packed value (zTXt); or a
    // compression flag and method, a language tag and a translated key, each
    // ended by a zero byte, and the value, packed or not (iTXt). Values are
    // unpacked only for keys asked for.
    void Take(QByteArrayView type, QByteArrayView data)
    {
        const qsizetype keyEnd = data.indexOf('\0');
        if (keyEnd <= 0 || !wanted.contains(data.first(keyEnd)))
            return;
        const QByteArray key = data.first(keyEnd).toByteArray();
        QByteArrayView rest = data.sliced(keyEnd + 1);
        bool packed = false, utf8 = false;
        if (type == "zTXt") {
            if (rest.isEmpty() || rest[0] != 0)
                return;
            rest = rest.sliced(1);
            packed = true;
        } else if (type == "iTXt") {
            if (rest.size() < 2 || rest[1] != 0)
                return;
            packed = rest[0] != 0;
            rest = rest.sliced(2);
            for (int skip = 0; skip < 2; ++skip) {
                const qsizetype end = rest.indexOf('\0');
                if (end < 0)
                    return;
                rest = rest.sliced(end + 1);
            }
            utf8 = true;
        }
        QByteArray value;
        if (packed) {
            if (!unpackText(rest, value))
                return;
        } else if (rest.size() <= MaxTextBytes) {
            value = rest.toByteArray();
        } else {
            return;
        }
        keys.insert(key, utf8 ? QString::fromUtf8(value) : QString::fromLatin1(value));
    }
};

// libpng's callback for side chunks: text chunks go to the key reader, and
// every chunk counts as handled, so that libpng keeps none.
int readChunk(png_structp png, png_unknown_chunkp chunk)
{
    auto *reader = static_cast<TKeyReader *>(png_get_user_chunk_ptr(png));
    const QByteArrayView type(reinterpret_cast<const char *>(chunk->name), 4);
    if (reader != nullptr && (type == "tEXt" || type == "zTXt" || type == "iTXt")) {
        // No exception may cross libpng's frames.
        try {
            reader->Take(type, QByteArrayView(reinterpret_cast<const char *>(chunk->data),
                                              qsizetype(chunk->size)));
        } catch (const std::bad_alloc &) {
        }
    }
    return 1;
}

bool startRead(TPngRead &read, TMemorySource &source, TKeyReader *keys)
{
    if (!read.Valid() || !source.data.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    png_set_read_fn(read.Png(), &source, readBytes);
    read.SetLimits(TBoxReduce::MaxSide, keys != nullptr ? readChunk : nullptr, keys);
    // libpng takes the memory for a side chunk it hands to readChunk before
    // reading it, as much as the chunk says it holds: no chunk holds more
    // than the data, so a short entry claiming megabytes costs none.
    png_set_chunk_malloc_max(
        read.Png(), std::min(TPngRead::MaxChunkBytes, png_alloc_size_t(source.data.size())));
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
    TPngKeys found;
    TKeyReader reader{wanted, found};
    const bool text = keys != nullptr && !wanted.isEmpty();
    if (!startRead(read, source, text ? &reader : nullptr))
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
        keys->insert(found);
    return picture;
}

TPngKeys ReadPngKeys(const QByteArray &data, const QList<QByteArray> &wanted)
{
    TPngRead read;
    TMemorySource source{data};
    TPngKeys keys;
    TKeyReader reader{wanted, keys};
    // Keys read before the data ends (or goes wrong) count too: `data` may
    // be the start of a file.
    startRead(read, source, &reader);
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
