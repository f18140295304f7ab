#include "JxlPicture.h"

#ifdef VOSTREL_HAVE_JXL

#include "platform/core/Cancel.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <climits>
#include <jxl/decode.h>
#include <memory>
#include <optional>

namespace imgutils
{

namespace
{

struct DecoderFree {
    void operator()(JxlDecoder *d) const { JxlDecoderDestroy(d); }
};
using DecoderPtr = std::unique_ptr<JxlDecoder, DecoderFree>;

// Four 8-bit channels, red first, rows packed (4-byte pixels keep a QImage's
// rows aligned): grey pictures are widened to it by the decoder.
constexpr JxlPixelFormat PixelFormat = {4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

bool usable(QSize size)
{
    return !size.isEmpty() &&
           qint64(size.width()) * size.height() <= platform::limits::MaxPicturePixels;
}

// The header's sizes are those of the stored picture; orientations 5 to 8
// swap its rows and columns.
QSize uprightSize(uint32_t width, uint32_t height, JxlOrientation orientation)
{
    if (width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX))
        return {};
    const QSize stored{int(width), int(height)};
    return orientation >= JXL_ORIENT_TRANSPOSE ? stored.transposed() : stored;
}

// Runs the decoder's work on the calling thread, one stage at a time, and
// refuses a stage once the thread's job is cancelled: the decoder then stops
// with an error instead of finishing a large picture nobody waits for. (A
// stage once begun must be run whole.)
JxlParallelRetCode runStage(void *, void *opaque, JxlParallelRunInit init,
                            JxlParallelRunFunction run, uint32_t first, uint32_t end)
{
    if (platform::CancelRequested())
        return JXL_PARALLEL_RET_RUNNER_ERROR;
    const JxlParallelRetCode ready = init(opaque, 1);
    if (ready != 0)
        return ready;
    for (uint32_t value = first; value < end; ++value)
        run(opaque, value, 0);
    return 0;
}

// A decoder that turns pictures upright, gives straight alpha and stops when
// the job is cancelled. Orientation
// is applied by default unless the decoder is told to keep it; it is said here
// so that the sizes computed from the header hold whatever the default is.
DecoderPtr newDecoder()
{
    DecoderPtr decoder(JxlDecoderCreate(nullptr));
    if (!decoder || JxlDecoderSetKeepOrientation(decoder.get(), JXL_FALSE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(decoder.get(), runStage, nullptr) != JXL_DEC_SUCCESS)
        return nullptr;
    return decoder;
}

// Gives the decoder the whole file, which then ends there: a file cut short
// is an error, not a wait for more.
bool start(JxlDecoder *decoder, const QByteArray &data, int events)
{
    if (JxlDecoderSubscribeEvents(decoder, events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder, reinterpret_cast<const uint8_t *>(data.constData()),
                           size_t(data.size())) != JXL_DEC_SUCCESS)
        return false;
    JxlDecoderCloseInput(decoder);
    return true;
}

bool readBasicInfo(JxlDecoder *decoder, const QByteArray &data, JxlBasicInfo &info)
{
    return start(decoder, data, JXL_DEC_BASIC_INFO) &&
           JxlDecoderProcessInput(decoder) == JXL_DEC_BASIC_INFO &&
           JxlDecoderGetBasicInfo(decoder, &info) == JXL_DEC_SUCCESS;
}

// Gives the decoder a picture of `size` to decode the preview or the first
// frame into, once the buffer it asks for matches that size.
bool setBuffer(JxlDecoder *decoder, bool preview, QImage &picture, QSize size)
{
    size_t needed = 0;
    const JxlDecoderStatus status =
        preview ? JxlDecoderPreviewOutBufferSize(decoder, &PixelFormat, &needed)
                : JxlDecoderImageOutBufferSize(decoder, &PixelFormat, &needed);
    if (status != JXL_DEC_SUCCESS || needed != size_t(size.width()) * size_t(size.height()) * 4)
        return false;
    picture = QImage(size, QImage::Format_RGBA8888);
    if (picture.isNull() || size_t(picture.sizeInBytes()) != needed)
        return false;
    return (preview ? JxlDecoderSetPreviewOutBuffer(decoder, &PixelFormat, picture.bits(), needed)
                    : JxlDecoderSetImageOutBuffer(decoder, &PixelFormat, picture.bits(), needed)) ==
           JXL_DEC_SUCCESS;
}

// Decodes the file up to its preview or its first frame, with a decoder of
// its own (the one that read the header has been given the end of the input).
QImage decodeFrame(const QByteArray &data, bool preview, QSize size)
{
    const DecoderPtr owner = newDecoder();
    JxlDecoder *decoder = owner.get();
    if (!decoder || !start(decoder, data, preview ? JXL_DEC_PREVIEW_IMAGE : JXL_DEC_FULL_IMAGE))
        return {};
    QImage picture;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_NEED_PREVIEW_OUT_BUFFER:
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            if (!setBuffer(decoder, preview, picture, size))
                return {};
            break;
        case JXL_DEC_PREVIEW_IMAGE:
        case JXL_DEC_FULL_IMAGE:
            return picture;
        default: // an error, data that ends early, or the end without a picture
            platform::ThrowIfCancelled();
            return {};
        }
    }
}

} // namespace

bool HaveJxlDecoder()
{
    return true;
}

QImage LoadJxlPicture(const QString &fileName, QSize box, QSize &natural)
{
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(fileName, platform::limits::MaxCompressedPictureBytes);
    if (!data)
        return {};
    const JxlSignature signature = JxlSignatureCheck(
        reinterpret_cast<const uint8_t *>(data->constData()), size_t(data->size()));
    if (signature != JXL_SIG_CODESTREAM && signature != JXL_SIG_CONTAINER)
        return {};
    JxlBasicInfo info = {};
    {
        const DecoderPtr decoder = newDecoder();
        if (!decoder || !readBasicInfo(decoder.get(), *data, info))
            return {};
    }
    natural = uprightSize(info.xsize, info.ysize, info.orientation);
    if (!usable(natural))
        return {};
    const QSize preview =
        info.have_preview ? uprightSize(info.preview.xsize, info.preview.ysize, info.orientation)
                          : QSize();
    const QSize wanted =
        box.isEmpty() ? natural : natural.scaled(box, Qt::KeepAspectRatio).boundedTo(natural);
    const bool usePreview = !box.isEmpty() && usable(preview) &&
                            preview.width() >= wanted.width() &&
                            preview.height() >= wanted.height();
    platform::ThrowIfCancelled();
    return decodeFrame(*data, usePreview, usePreview ? preview : natural);
}

} // namespace imgutils

#else // without libjxl: no JPEG XL picture is decoded, the cells show their icon.

namespace imgutils
{

bool HaveJxlDecoder()
{
    return false;
}

QImage LoadJxlPicture(const QString &, QSize, QSize &)
{
    return {};
}

} // namespace imgutils

#endif
