/*
 * Stamps a file through stat, which follows symbolic links, so a link gets its target's stamp; 2 s
 * and 5 ns become 2000000005.
 */
#include "imgshare/FileStamp.h"

#include "platform/core/FileNameBytes.h"

#include <QFile>
#include <sys/stat.h>

namespace imgshare
{

TFileStamp TFileStamp::Of(const QString &path)
{
    struct stat st {
    };
    if (path.isEmpty() || ::stat(platform::FileNameBytes(path).constData(), &st) != 0)
        return {};
    return {std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + std::int64_t(st.st_mtim.tv_nsec)};
}

} // namespace imgshare
