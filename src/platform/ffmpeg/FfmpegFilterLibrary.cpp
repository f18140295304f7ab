/*
 * Fills the filter function table from avutil and avfilter, each named by its headers' major
 * version, and hands it out through OpenedOnce.
 */
#include "FfmpegFilterLibrary.h"

namespace platform
{

namespace
{

bool open(TFfmpegFilterLibrary &table)
{
    return VOSTREL_OPEN_TABLE(table, VOSTREL_FFMPEG_FILTER_FUNCTIONS,
                              VOSTREL_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                              VOSTREL_FFMPEG_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR));
}

} // namespace

const TFfmpegFilterLibrary *TFfmpegFilterLibrary::Get()
{
    return OpenedOnce(open);
}

} // namespace platform
