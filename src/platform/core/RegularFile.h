#pragma once
// Checks that a name refers to a regular file before anything reads it. A FIFO,
// socket or device named like a picture would otherwise block a reader (an open
// of a FIFO waits for a writer) or feed it bytes for ever. Any thread.
#include "UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace platform
{

// True when `path` (after following symbolic links) is a regular file. Uses
// stat only, so it never blocks on a FIFO.
bool IsRegularFile(const QString &path);
// True when `path` names something (a dangling link included: lstat).
bool PathExists(const QString &path);
// True when `path` (after following symbolic links) is a folder.
bool IsFolder(const QString &path);
// The absolute path with no symbolic link, "." or ".." in it (realpath);
// empty when it does not exist. Keeps a name's bytes, where
// QFileInfo::canonicalFilePath loses those that are not UTF-8.
QString CanonicalPath(const QString &path);
// The same for a name as the system takes it, whatever its bytes.
bool IsRegularFile(const QByteArray &nativePath);

// Opens `path` for reading when it is a regular file; an invalid descriptor
// otherwise (missing, not regular, no access). The open itself cannot block:
// it is made non-blocking, the type is checked on the open descriptor (so a
// name swapped between check and open is caught too), then blocking reads are
// restored.
TUniqueFd OpenRegularFile(const QString &path);
TUniqueFd OpenRegularFile(const QByteArray &nativePath);

// Reads up to `length` bytes of `fd` into `data`, again when a signal
// interrupts the read: what read() returns otherwise (0 at the end, -1 on an
// error).
ssize_t ReadSome(int fd, void *data, size_t length);

// The whole content of `path`, opened as OpenRegularFile does, when it holds
// at most `maxBytes` bytes; std::nullopt when it is missing, no regular file,
// larger, or cannot be read.
std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 maxBytes);

} // namespace platform
