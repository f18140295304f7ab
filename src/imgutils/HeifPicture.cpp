#include "HeifPicture.h"

#include "HeifCodedSize.h"
#include "HeifItems.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace imgutils
{

namespace
{

// Pictures larger than this (or than the pixel cap) are refused before
// anything is decoded.
constexpr int MaxPictureSide = 32768;
// Decoding a picture makes a few times its own pixels at most: a grid's canvas
// besides its tiles, an alpha plane, tiles and frames padded to whole tiles
// and coding blocks. Items whose streams declare more than this many times
// the picture (each side padded) are refused before any decoder runs.
constexpr qint64 WorkPerPicturePixel = 6;
constexpr int WorkPadding = 128;
// A file makes at most this many decoded pixels for each of its bytes, above
// a floor that any picture up to 16 million pixels may use. Flat pictures
// code to the fewest bytes: one white or graded 12-20 million pixel picture
// takes 1500-2700 pixels a byte as HEIC. Showing a picture costs about 50 ns
// a pixel of decoding work (canvas, conversion, copy), so a small hostile
// file that states a huge picture in every box stays under a second: with
// 16384 pixels a byte, 66 million pixels stated in 4 KB took 4 s.
constexpr qint64 WorkPerFileByte = 4096;
constexpr qint64 WorkFloor = 16'000'000;
// Each decode of a coded item (a grid decodes a tile as often as it names
// it) costs about 1 ms besides its pixels, a decoder set up and torn down:
// counted as this many pixels against the file's bound. Otherwise each 2
// bytes of a file could cost 1 ms: 3.6 KB naming one tiny tile 1600 times
// took 1.5 s. Real grids have tiles of 256 x 256 pixels or more, far more
// pixels each than this stands for.
constexpr qint64 WorkPerDecode = 32768;
// Grids of grids nest this deep at most.
constexpr int MaxItemDepth = 8;
constexpr qint64 Unbounded = qint64(1) << 60;

struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image *i) const { heif_image_release(i); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextFree>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleFree>;
using ImagePtr = std::unique_ptr<heif_image, ImageFree>;

QSize sizeOf(const heif_image_handle *handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

bool usable(QSize size)
{
    return !size.isEmpty() &&
           qint64(size.width()) * size.height() <= platform::limits::MaxPicturePixels;
}

// Whether libheif 1.15 makes a picture of an item of `type`.
bool isPicture(const QByteArray &type)
{
    return type == "hvc1" || type == "av01" || type == "grid" || type == "iden" || type == "iovl";
}

qint64 areaOf(QSize size)
{
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height();
}

// The canvas size in a grid's or an overlay's data, `at` bytes in: both
// state it in 16-bit fields, or 32-bit ones when their flags' low bit is set.
QSize canvasSize(const QByteArray &data, qsizetype at)
{
    if (data.size() < 2)
        return {};
    const int bytes = (quint8(data[1]) & 1) != 0 ? 4 : 2;
    if (data.size() < at + 2 * bytes)
        return {};
    auto field = [&data](qsizetype from, int count) {
        quint64 value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | quint8(data[from + i]);
        return int(std::min<quint64>(value, 1u << 24));
    };
    return {field(at, bytes), field(at + bytes, bytes)};
}

// How many pixels decoding an item makes, from what its boxes and streams
// declare: a coded item its frame, a grid or an overlay its canvas and all
// its inputs (as often as each is named), an identity its source. Items of
// other kinds count as the size they state. A reference cycle, too deep a
// nesting, an input that is no picture, and a coded or derived item whose
// bytes (its stream, its canvas) cannot be read count as unbounded: the
// decoder would only fail on those, and what it would make of bytes not read
// here is not known. Each decode of a coded item adds `perDecode`.
class DecodeWork
{
public:
    DecodeWork(const THeifItems &items, qint64 perDecode) : FItems(items), FPerDecode(perDecode) {}

    qint64 Of(quint32 item, int depth = 0)
    {
        const auto known = FDone.constFind(item);
        if (known != FDone.constEnd())
            return *known;
        if (depth > MaxItemDepth)
            return Unbounded;
        // Marked before its inputs are counted: an item that reaches itself is
        // unbounded.
        FDone.insert(item, Unbounded);
        const qint64 work = std::min(count(item, depth), Unbounded);
        FDone.insert(item, work);
        return work;
    }

private:
    qint64 count(quint32 item, int depth)
    {
        const QByteArray type = FItems.Type(item);
        if (type == "hvc1" || type == "av01")
            return codedWork(item, type);
        if (type != "iden" && type != "grid" && type != "iovl")
            return areaOf(FItems.StatedSize(item));
        // A derived picture made from nothing, or from an item that is no
        // picture libheif 1.15 knows (no item info, a type of its own), is
        // refused: libheif stops the whole program on an assertion when it
        // meets one.
        const QList<quint32> inputs = FItems.References(item, "dimg");
        if (inputs.isEmpty())
            return Unbounded;
        for (quint32 input : inputs)
            if (!isPicture(FItems.Type(input)))
                return Unbounded;
        if (type == "iden")
            return Of(inputs.first(), depth + 1);
        // The grid's canvas follows its version, flags and tile counts; the
        // overlay's its version, flags and 4 fill values.
        const std::optional<QByteArray> data = FItems.Data(item);
        const QSize canvas = data ? canvasSize(*data, type == "grid" ? 4 : 10) : QSize();
        if (canvas.isEmpty())
            return Unbounded;
        qint64 work = areaOf(canvas);
        for (quint32 input : inputs) {
            work += Of(input, depth + 1);
            if (work >= Unbounded)
                break;
        }
        return work;
    }

    qint64 codedWork(quint32 item, const QByteArray &type) const
    {
        const std::optional<QByteArray> data = FItems.Data(item);
        if (!data)
            return Unbounded;
        const QSize coded = type == "hvc1" ? HevcCodedSize(FItems.Property(item, "hvcC"), *data)
                                           : Av1CodedSize(FItems.Property(item, "av1C"), *data);
        return areaOf(coded.isEmpty() ? FItems.StatedSize(item) : coded) + FPerDecode;
    }

    const THeifItems &FItems;
    const qint64 FPerDecode;
    QHash<quint32, qint64> FDone;
};

// Whether an auxiliary item is an alpha plane, which decoding the picture
// decodes too.
bool isAlpha(const THeifItems &items, quint32 aux)
{
    const QByteArrayView config = items.Property(aux, "auxC");
    if (config.size() <= 4)
        return false;
    const QByteArrayView type = config.sliced(4);
    const qsizetype end = type.indexOf('\0');
    const QByteArrayView name = end < 0 ? type : type.first(end);
    return name.endsWith("auxid:1") || name.contains("alpha");
}

// The decoding work of `item` and its alpha plane, each decode of a coded
// item counting `perDecode` besides its pixels.
qint64 workOf(const THeifItems &items, quint32 item, qint64 perDecode)
{
    DecodeWork work(items, perDecode);
    qint64 total = work.Of(item);
    for (quint32 aux : items.ReferencedBy(item, "auxl"))
        if (isAlpha(items, aux))
            total = std::min(total + work.Of(aux), Unbounded);
    return total;
}

// Whether decoding `item`, shown at `shown` size, stays within what such a
// picture and a file of `fileBytes` bytes can need: its pixels within the
// picture's bound, its pixels and decodes within the file's.
bool workFits(const THeifItems &items, quint32 item, QSize shown, qint64 fileBytes)
{
    const qint64 byPicture =
        WorkPerPicturePixel * (shown.width() + WorkPadding) * qint64(shown.height() + WorkPadding);
    const qint64 byFile = std::max(WorkFloor, WorkPerFileByte * fileBytes);
    return workOf(items, item, 0) <= byPicture && workOf(items, item, WorkPerDecode) <= byFile;
}

// The smallest thumbnail of `primary` that covers `wanted` and whose decoding
// fits its size; null when none does or nothing is wanted.
HandlePtr coveringThumbnail(const heif_image_handle *primary, QSize wanted, const THeifItems &items,
                            qint64 fileBytes)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || wanted.isEmpty())
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    HandlePtr best;
    for (heif_item_id id : ids) {
        heif_image_handle *raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok)
            continue;
        HandlePtr thumb(raw);
        const QSize size = sizeOf(thumb.get());
        if (!usable(size) || size.width() < wanted.width() || size.height() < wanted.height() ||
            !workFits(items, id, size, fileBytes))
            continue;
        if (!best || qint64(size.width()) * size.height() <
                         qint64(sizeOf(best.get()).width()) * sizeOf(best.get()).height())
            best = std::move(thumb);
    }
    return best;
}

QImage decode(const heif_image_handle *handle)
{
    heif_image *raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return {};
    const ImagePtr image(raw);
    const int width = heif_image_get_width(raw, heif_channel_interleaved);
    const int height = heif_image_get_height(raw, heif_channel_interleaved);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    if (pixels == nullptr || !usable(QSize(width, height)) || stride < width * 4)
        return {};
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), pixels + qint64(y) * stride, size_t(width) * 4);
    return picture;
}

} // namespace

QImage LoadHeifPicture(const QString &fileName, QSize box, QSize &natural)
{
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(fileName, platform::limits::MaxCompressedPictureBytes);
    if (!data)
        return {};
    const ContextPtr context(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), MaxPictureSide);
    if (heif_context_read_from_memory_without_copy(context.get(), data->constData(),
                                                   size_t(data->size()), nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle *raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return {};
    const HandlePtr primary(raw);
    natural = sizeOf(primary.get());
    heif_item_id primaryId = 0;
    if (!usable(natural) ||
        heif_context_get_primary_image_ID(context.get(), &primaryId).code != heif_error_Ok)
        return {};
    // What the file's streams declare is read from its boxes before anything
    // is decoded: a small picture whose grid canvas or coded frames are huge
    // would otherwise keep the decoder busy for seconds.
    const THeifItems items{QByteArrayView(*data)};
    if (!workFits(items, primaryId, natural, data->size()))
        return {};
    // The coded pictures behind the primary (its tiles, its thumbnails) are
    // never much larger than the picture they make: the decoder is held to
    // twice its larger side, so a tiny file whose stream declares a huge
    // frame is refused instead of decoded for many seconds.
    heif_context_set_maximum_image_size_limit(
        context.get(),
        std::min(MaxPictureSide, 2 * std::max(natural.width(), natural.height()) + 128));
    const QSize wanted =
        box.isEmpty() ? QSize() : natural.scaled(box, Qt::KeepAspectRatio).boundedTo(natural);
    const HandlePtr thumbnail = coveringThumbnail(primary.get(), wanted, items, data->size());
    QImage picture = decode(thumbnail ? thumbnail.get() : primary.get());
    if (picture.isNull() && thumbnail)
        picture = decode(primary.get());
    return picture;
}

} // namespace imgutils
