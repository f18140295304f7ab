#include "FfmpegFilterLibrary.h"

#include <mutex>

namespace platform
{

namespace
{

bool open(TFfmpegFilterLibrary &table)
{
    return OpenFfmpegTable({VOSTREL_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                            VOSTREL_FFMPEG_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR)},
                           [&table](const FfmpegLookup &find) {
#define VOSTREL_FFMPEG_FIND(name)                                                                  \
    if (!FindFfmpegFunction(find, #name, table.name))                                              \
        return false;
                               VOSTREL_FFMPEG_FILTER_FUNCTIONS(VOSTREL_FFMPEG_FIND)
#undef VOSTREL_FFMPEG_FIND
                               return true;
                           });
}

} // namespace

const TFfmpegFilterLibrary *TFfmpegFilterLibrary::Get()
{
    static TFfmpegFilterLibrary table;
    static bool opened = false;
    static std::once_flag once;
    std::call_once(once, [] { opened = open(table); });
    return opened ? &table : nullptr;
}

} // namespace platform
