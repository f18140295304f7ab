/*
 * Turns mpv property reads into plain values, with a null handle or a failed read giving the same
 * result as a real zero, false or empty value.
 */
#include "PlayerProperty.h"

#include "MpvLibrary.h"

namespace platform
{

bool PlayerProperty::Flag(mpv_handle *handle, const char *name)
{
    int flag = 0;
    return handle && Mpv().mpv_get_property(handle, name, MPV_FORMAT_FLAG, &flag) >= 0 && flag != 0;
}

int64_t PlayerProperty::Int(mpv_handle *handle, const char *name)
{
    int64_t value = 0;
    if (!handle || Mpv().mpv_get_property(handle, name, MPV_FORMAT_INT64, &value) < 0)
        return 0;
    return value;
}

double PlayerProperty::Double(mpv_handle *handle, const char *name)
{
    double value = 0;
    if (!handle || Mpv().mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return 0;
    return value;
}

QByteArray PlayerProperty::String(mpv_handle *handle, const char *name)
{
    if (!handle)
        return {};
    // On failure mpv returns null, which gives an empty array and which mpv_free ignores;
    // otherwise the text is copied before its buffer goes.
    char *value = Mpv().mpv_get_property_string(handle, name);
    const QByteArray text(value);
    Mpv().mpv_free(value);
    return text;
}

QSize PlayerProperty::CodedSize(mpv_handle *handle)
{
    // Unknown dimensions give QSize(0, 0), which isEmpty() detects but isValid() accepts.
    return QSize(static_cast<int>(Int(handle, "video-params/w")),
                 static_cast<int>(Int(handle, "video-params/h")));
}

int PlayerProperty::SourceRotation(mpv_handle *handle)
{
    return static_cast<int>(Int(handle, "current-tracks/video/demux-rotation"));
}

} // namespace platform
