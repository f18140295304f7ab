#pragma once
// Replaces a file whole, never through a symbolic link. Any thread.
#include <QByteArray>
#include <QString>

namespace platform
{

// Writes `bytes` to a new file of a short name beside `target` (mode 0666
// less the umask, as any new file), flushes it to the disk and renames it
// over `target`. The rename replaces whatever is at the name, a symbolic link
// itself included: nothing is ever written through a link to the file it
// points at, and a failure leaves `target` as it was. False with `error` set
// (the system's reason) when the file could not be written.
bool ReplaceFile(const QString &target, const QByteArray &bytes, QString &error);

} // namespace platform
