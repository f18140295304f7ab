#include "WebpPicture.h"

#include "platform/core/Cancel.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <QSysInfo>
#include <algorithm>
#include <memory>
#include <webp/decode.h>

namespace imgutils
{

namespace
{

// The decoder is fed this much at a time; the stop request is looked at in
// between.
constexpr qint64 PieceBytes = 64 * 1024;

struct IDecoderDeleter {
    void operator()(WebPIDecoder *decoder) const { WebPIDelete(decoder); }
};
using IDecoderPtr = std::unique_ptr<WebPIDecoder, IDecoderDeleter>;

} // namespace

std::optional<QImage> LoadWebpStill(const QString &fileName,
                                    const std::function<QSize(QSize)> &sizeFor, QSize &natural)
{
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(fileName, platform::limits::MaxCompressedPictureBytes);
    if (!data)
        return QImage();
    const auto *bytes = reinterpret_cast<const uint8_t *>(data->constData());
    const auto length = size_t(data->size());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes, length, &config.input) != VP8_STATUS_OK)
        return QImage();
    if (config.input.has_animation)
        return std::nullopt;
    natural = QSize(config.input.width, config.input.height);
    if (natural.isEmpty() ||
        qint64(natural.width()) * natural.height() > platform::limits::MaxPicturePixels)
        return QImage();
    QSize size = sizeFor(natural);
    if (size.isEmpty() || size.width() > natural.width() || size.height() > natural.height())
        size = natural;
    if (size != natural) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
    }
    const bool alpha = config.input.has_alpha != 0;
    QImage picture(size, alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    if (picture.isNull())
        return QImage();
    // ARGB32 is one 32-bit word a pixel: B, G, R, A in memory on a
    // little-endian machine.
    config.output.colorspace = !alpha                                          ? MODE_BGR
                               : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_BGRA
                                                                               : MODE_ARGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.bits();
    config.output.u.RGBA.stride = int(picture.bytesPerLine());
    config.output.u.RGBA.size = size_t(picture.sizeInBytes());
    const IDecoderPtr decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder)
        return QImage();
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (size_t end = 0; end < length && status == VP8_STATUS_SUSPENDED;) {
        if (platform::CancelRequested())
            return QImage();
        end = std::min<size_t>(end + PieceBytes, length);
        // The decoder reads the file's bytes where they are, up to `end`.
        status = WebPIUpdate(decoder.get(), bytes, end);
    }
    // Suspended at the end: the file was cut short.
    if (status != VP8_STATUS_OK)
        return QImage();
    return picture;
}

} // namespace imgutils
