#include "HeifPicture.h"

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

constexpr qint64 MaxHeifFileBytes = 256 * 1024 * 1024;
// Pictures larger than these are refused before anything is decoded.
constexpr qint64 MaxPicturePixels = 100'000'000;
constexpr int MaxPictureSide = 32768;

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
    return !size.isEmpty() && qint64(size.width()) * size.height() <= MaxPicturePixels;
}

// The smallest thumbnail of `primary` that covers `wanted`; null when none
// does or nothing is wanted.
HandlePtr coveringThumbnail(const heif_image_handle *primary, QSize wanted)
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
        if (!usable(size) || size.width() < wanted.width() || size.height() < wanted.height())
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
    const std::optional<QByteArray> data = platform::ReadRegularFile(fileName, MaxHeifFileBytes);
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
    if (!usable(natural))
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
    const HandlePtr thumbnail = coveringThumbnail(primary.get(), wanted);
    QImage picture = decode(thumbnail ? thumbnail.get() : primary.get());
    if (picture.isNull() && thumbnail)
        picture = decode(primary.get());
    return picture;
}

} // namespace imgutils
