#include "FfmpegLibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform
{

namespace
{

bool open(TFfmpegLibrary &table)
{
    return OpenFfmpegTable({VOSTREL_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                            VOSTREL_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
                            VOSTREL_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                            VOSTREL_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)},
                           [&table](const FfmpegLookup &find) {
#define VOSTREL_FFMPEG_FIND(name)                                                                  \
    if (!FindFfmpegFunction(find, #name, table.name))                                              \
        return false;
                               VOSTREL_FFMPEG_FUNCTIONS(VOSTREL_FFMPEG_FIND)
#undef VOSTREL_FFMPEG_FIND
                               return true;
                           });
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
    static TFfmpegLibrary table;
    static bool opened = false;
    static std::once_flag once;
    std::call_once(once, [] { opened = open(table); });
    return opened ? &table : nullptr;
}

const TFfmpegLibrary &Ffmpeg()
{
    const TFfmpegLibrary *table = TFfmpegLibrary::Get();
    if (table == nullptr)
        throw std::runtime_error("FFmpeg's libraries cannot be opened");
    return *table;
}

} // namespace platform
