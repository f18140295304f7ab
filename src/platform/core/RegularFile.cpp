#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{

bool IsRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st = {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISREG(st.st_mode);
}

TUniqueFd OpenRegularFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    TUniqueFd fd(::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid())
        return {};
    struct stat st = {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return {};
    return fd;
}

} // namespace platform
