#include "FfmpegLibrary.h"

#include <stdexcept>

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

const TFfmpegLibrary &Ffmpeg()
{
    const TFfmpegLibrary *table = TFfmpegLibrary::Get();
    if (table == nullptr)
        throw std::runtime_error("FFmpeg's libraries cannot be opened");
    return *table;
}

} // namespace platform
