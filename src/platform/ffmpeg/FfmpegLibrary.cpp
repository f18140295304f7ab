/*
 * Fills the decoder function table from four libraries, each named by its headers' major version,
 * and hands it out as a pointer that may be null or as a reference.
 */
#include "FfmpegLibrary.h"

namespace platform
{

namespace
{

bool open(TFfmpegLibrary &table)
{
    return VOSTREL_OPEN_TABLE(table, VOSTREL_FFMPEG_FUNCTIONS,
                              VOSTREL_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                              VOSTREL_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
                              VOSTREL_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                              VOSTREL_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
}

} // namespace

const TFfmpegLibrary *TFfmpegLibrary::Get()
{
    return OpenedOnce(open);
}

// For callers that cannot go on without FFmpeg: they need no null check of their own.
const TFfmpegLibrary &Ffmpeg()
{
    return RequiredTable(TFfmpegLibrary::Get(), "FFmpeg's libraries cannot be opened");
}

} // namespace platform
