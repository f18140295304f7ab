#include "FfmpegLibrary.h"

#include <dlfcn.h>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace platform
{

namespace
{

#define VOSTREL_TEXT(x) #x
#define VOSTREL_SONAME(lib, major) "lib" lib ".so." VOSTREL_TEXT(major)

// The libraries by the names the headers were built for, so that the table
// never meets another major version than the one its types describe.
constexpr const char *Libraries[] = {
    VOSTREL_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    VOSTREL_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    VOSTREL_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    VOSTREL_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

bool open(TFfmpegLibrary &table)
{
    void *handles[std::size(Libraries)] = {};
    for (size_t i = 0; i < std::size(Libraries); ++i) {
        handles[i] = ::dlopen(Libraries[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
            return false;
    }
    // Each function from whichever of the libraries defines it.
    const auto find = [&handles](const char *name) -> void * {
        for (void *handle : handles)
            if (void *function = ::dlsym(handle, name))
                return function;
        return nullptr;
    };
#define VOSTREL_FFMPEG_FIND(name)                                                                  \
    table.name = reinterpret_cast<decltype(&::name)>(find(#name));                                 \
    if (table.name == nullptr)                                                                     \
        return false;
    VOSTREL_FFMPEG_FUNCTIONS(VOSTREL_FFMPEG_FIND)
#undef VOSTREL_FFMPEG_FIND
    return true;
}

} // namespace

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
