#include "platform/core/FileRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{

bool RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without no-replace renames: test first, then rename.
    struct stat st {
    };
    if (lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

bool IsSameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat sa {
    }, sb{}, target{};
    if (lstat(a.constData(), &sa) != 0 || lstat(b.constData(), &sb) != 0)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    // A link to `b` put in its place would point at itself.
    return S_ISLNK(sa.st_mode) && stat(a.constData(), &target) == 0 && target.st_dev == sb.st_dev &&
           target.st_ino == sb.st_ino;
}

} // namespace platform
