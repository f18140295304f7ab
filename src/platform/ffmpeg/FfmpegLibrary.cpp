#include "FfmpegLibrary.h"

#include <dlfcn.h>
#include <stdexcept>
#include <vector>

namespace platform
{

namespace
{

bool open(TFfmpegLibrary &table)
{
    return VOSTREL_FFMPEG_OPEN_TABLE(table, VOSTREL_FFMPEG_FUNCTIONS,
                                     VOSTREL_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                     VOSTREL_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
                                     VOSTREL_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                     VOSTREL_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
}

} // namespace

bool OpenFfmpegTable(std::initializer_list<const char *> sonames,
                     const std::function<bool(const FfmpegLookup &)> &fill)
{
    std::vector<void *> handles;
    for (const char *soname : sonames) {
        void *handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return false;
        handles.push_back(handle);
    }
    // Each function from whichever of the libraries defines it.
    return fill([&handles](const char *name) -> void * {
        for (void *handle : handles)
            if (void *function = ::dlsym(handle, name))
                return function;
        return nullptr;
    });
}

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
