#include "CurrentFrame.h"
#include "platform/player/MpvLibrary.h"

#include "PlayerProperty.h"
#include "platform/ffmpeg/FfmpegPtr.h"
#include "platform/ffmpeg/FramePipeline.h"
#include "platform/graphics/BmpEncoder.h"

#include <cstring>
#include <mpv/client.h>

namespace platform
{

namespace
{

// Frees what the player allocated inside a result node.
struct NodeContents {
    mpv_node node{};
    NodeContents() = default;
    NodeContents(const NodeContents &) = delete;
    NodeContents &operator=(const NodeContents &) = delete;
    ~NodeContents() { Mpv().mpv_free_node_contents(&node); }
};

// The raw screenshot as the player gives it: bgr0 pixels at the display size.
struct RawShot {
    int64_t w = 0, h = 0, stride = 0;
    const mpv_byte_array *data = nullptr;
    bool bgr0 = false;
};

RawShot ReadShot(const mpv_node &node)
{
    RawShot shot;
    if (node.format != MPV_FORMAT_NODE_MAP)
        return shot;
    const mpv_node_list *map = node.u.list;
    for (int i = 0; i < map->num; ++i) {
        const char *key = map->keys[i];
        const mpv_node &v = map->values[i];
        if (v.format == MPV_FORMAT_INT64 && std::strcmp(key, "w") == 0)
            shot.w = v.u.int64;
        else if (v.format == MPV_FORMAT_INT64 && std::strcmp(key, "h") == 0)
            shot.h = v.u.int64;
        else if (v.format == MPV_FORMAT_INT64 && std::strcmp(key, "stride") == 0)
            shot.stride = v.u.int64;
        else if (v.format == MPV_FORMAT_STRING && std::strcmp(key, "format") == 0)
            shot.bgr0 = std::strcmp(v.u.string, "bgr0") == 0;
        else if (v.format == MPV_FORMAT_BYTE_ARRAY && std::strcmp(key, "data") == 0)
            shot.data = v.u.ba;
    }
    return shot;
}

// Converts (and, when the sizes differ, resamples) the bgr0 shot to 24 bits.
QImage Convert(const RawShot &shot, QSize target)
{
    const int sw = static_cast<int>(shot.w), sh = static_cast<int>(shot.h);
    const int flags = target == QSize(sw, sh) ? SWS_POINT : SWS_BICUBIC;
    ScalePtr sws(Ffmpeg().sws_getContext(sw, sh, AV_PIX_FMT_BGR0, target.width(), target.height(),
                                         AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr));
    if (!sws)
        return {};
    QImage out(target, QImage::Format_BGR888);
    if (out.isNull())
        return {};
    const uint8_t *src[4] = {static_cast<const uint8_t *>(shot.data->data), nullptr, nullptr,
                             nullptr};
    const int srcStride[4] = {static_cast<int>(shot.stride), 0, 0, 0};
    uint8_t *dst[4] = {out.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {static_cast<int>(out.bytesPerLine()), 0, 0, 0};
    Ffmpeg().sws_scale(sws.get(), src, srcStride, 0, sh, dst, dstStride);
    return out;
}

} // namespace

namespace
{

// The player's raw screenshot of the current frame; false when there is none.
bool ReadCurrent(mpv_handle *handle, NodeContents &result, RawShot &shot)
{
    if (!handle)
        return false;
    const char *args[] = {"screenshot-raw", "video", nullptr};
    if (Mpv().mpv_command_ret(handle, args, &result.node) < 0)
        return false;
    shot = ReadShot(result.node);
    return shot.bgr0 && shot.data && shot.w > 0 && shot.h > 0 && shot.stride >= shot.w * 4 &&
           static_cast<int64_t>(shot.data->size) >= shot.stride * shot.h;
}

// The shot at the coded size, or as shown, turned upright.
QImage ConvertUpright(mpv_handle *handle, const RawShot &shot, bool shown)
{
    const QSize size(static_cast<int>(shot.w), static_cast<int>(shot.h));
    // The quarter turns the video output still gives the picture when it
    // shows it (the raw shot is taken before them); the frame pipeline's
    // filters turn the frames themselves, so normally there are none left.
    const int turn = static_cast<int>(PlayerProperty::Int(handle, "video-out-params/rotate"));
    QSize target = shown ? size : PlayerProperty::CodedSize(handle);
    // The coded size is the decoder's: a shot the filters turned a quarter
    // already has it across.
    const int turned = PlayerProperty::SourceRotation(handle) - turn;
    if (!shown && (turned / 90) % 2 != 0)
        target.transpose();
    if (target.isEmpty())
        target = size;
    return FramePipeline::Upright(Convert(shot, target), turn);
}

} // namespace

QImage CurrentFrame::Grab(mpv_handle *handle, bool shown)
{
    NodeContents result;
    RawShot shot;
    if (!ReadCurrent(handle, result, shot))
        return {};
    return ConvertUpright(handle, shot, shown);
}

CurrentFrame::TShot CurrentFrame::GrabShown(mpv_handle *handle, bool coded)
{
    NodeContents result;
    RawShot shot;
    if (!ReadCurrent(handle, result, shot))
        return {};
    TShot out;
    out.Shown = ConvertUpright(handle, shot, true);
    if (coded)
        out.Coded = ConvertUpright(handle, shot, false);
    return out;
}

bool CurrentFrame::Write(mpv_handle *handle, QIODevice &stream, bool shown)
{
    const QImage frame = Grab(handle, shown);
    if (frame.isNull())
        return false;
    const QByteArray bmp = BmpEncoder::Encode(frame);
    if (stream.write(bmp) != bmp.size())
        return false;
    return stream.seek(0);
}

} // namespace platform
