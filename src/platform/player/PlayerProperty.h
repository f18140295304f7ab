#pragma once
// Reading the player's properties: one reading for each kind of value, and
// the two facts of the open video more than one reader needs (its coded size
// and the turn its display matrix asks for). A property the player does not
// state reads as 0, false or empty. Use on the thread that owns the player.
#include <QByteArray>
#include <QSize>
#include <cstdint>

struct mpv_handle;

namespace platform
{

class PlayerProperty
{
public:
    static bool Flag(mpv_handle *handle, const char *name);
    static int64_t Int(mpv_handle *handle, const char *name);
    static double Double(mpv_handle *handle, const char *name);
    static QByteArray String(mpv_handle *handle, const char *name);

    // The decoder's width and height of the open video's pictures.
    static QSize CodedSize(mpv_handle *handle);
    // The clockwise turn in degrees that shows them upright (the file's display matrix).
    static int SourceRotation(mpv_handle *handle);
};

} // namespace platform
