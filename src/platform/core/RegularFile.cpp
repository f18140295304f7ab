/*
 * Tells what a path names and opens or reads regular files only. QString paths become file-system
 * bytes through FileNameBytes before a system call sees them, and the QByteArray overloads hold
 * the shared checks. ReadRegularFile gets its file from RegularFileDevice, which opens it with
 * OpenRegularFile, and adds a size bound.
 */
#include "RegularFile.h"
#include "FileNameBytes.h"
#include "platform/core/RegularFileDevice.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

bool IsRegularFile(const QString &path)
{
    return IsRegularFile(FileNameBytes(path));
}

bool IsRegularFile(const QByteArray &nativePath)
{
    if (nativePath.isEmpty())
        return false;
    struct stat st = {};
    return ::stat(nativePath.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const QString &path)
{
    struct stat st = {};
    return !path.isEmpty() && ::lstat(FileNameBytes(path).constData(), &st) == 0;
}

bool IsFolder(const QString &path)
{
    struct stat st = {};
    return !path.isEmpty() && ::stat(FileNameBytes(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

QString CanonicalPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    // realpath allocates its result with malloc when given no buffer, hence std::free as the
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(FileNameBytes(path).constData(), nullptr), &std::free);
    return real ? FileNameText(QByteArray(real.get())) : QString();
}

TUniqueFd OpenRegularFile(const QString &path)
{
    return OpenRegularFile(FileNameBytes(path));
}

TUniqueFd OpenRegularFile(const QByteArray &nativePath)
{
    if (nativePath.isEmpty())
        return {};
    TUniqueFd fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid())
        return {};
    struct stat st = {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // Reads the current flags first so that only O_NONBLOCK is cleared.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return {};
    return fd;
}

ssize_t ReadSome(int fd, void *data, size_t length)
{
    ssize_t got = -1;
    do
        got = ::read(fd, data, length);
    while (got < 0 && errno == EINTR);
    return got;
}

std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 maxBytes)
{
    RegularFileDevice device(path);
    QFile &file = device.Device();
    if (!device.IsOpen() || file.size() > maxBytes)
        return std::nullopt;
    // QIODevice::read(n) allocates n bytes up front: the buffer is sized from
    // the file's size (one byte more, to see a file that grew), not from the
    // limit, and a file that keeps growing is read on in steps up to the limit.
    constexpr qint64 Step = 1 << 20;
    // A file under /proc may report size 0: this then asks for one byte and the loop below fetches
    // the rest.
    QByteArray bytes = file.read(file.size() + 1);
    while (bytes.size() <= maxBytes && file.error() == QFileDevice::NoError) {
        // Asks for at most one byte past the limit. With maxBytes 10 and a 10-byte file, the first
        // read asks for 11 and gets 10, this one asks for 1 and gets none; had the file grown, the
        // 11th byte would show it.
        const QByteArray more = file.read(std::min(Step, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    // An empty read means the end or a failure alike; error() tells them apart.
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace platform
