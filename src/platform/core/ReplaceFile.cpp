/*
 * Writes the bytes to a new temporary file beside the target, then renames it over the target, so
 * that a reader finds the old content or the whole new one.
 */
#include "ReplaceFile.h"

#include "FileNameBytes.h"
#include "UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

bool ReplaceFile(const QString &target, const QByteArray &bytes, QString &error)
{
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray temp;
    TUniqueFd fd;
    for (int attempt = 0; attempt < 100 && !fd.Valid(); ++attempt) {
        // In the target's own folder because rename cannot cross file systems.
        temp = FileNameBytes(folder) + "/.part-" +
               QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // O_EXCL refuses a name already taken; only that failure, EEXIST, is tried again with
        // another random name.
        fd = TUniqueFd(
            ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.Valid() && errno != EEXIST)
            break;
    }
    if (!fd.Valid()) {
        error = qt_error_string(errno);
        return false;
    }
    QFile file;
    const bool written = file.open(fd.Get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
                         file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // Synced before the rename, so that the target's name is not given to data still unwritten.
    if (!written || ::fsync(fd.Get()) != 0 || !fd.Close() ||
        ::rename(temp.constData(), FileNameBytes(target).constData()) != 0) {
        // Taken before unlink, which may change errno.
        error = written ? qt_error_string(errno) : file.errorString();
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

} // namespace platform
