#pragma once
// Renames that never replace what is already there, and the identity of a
// file (device and inode) to tell one file reached by two paths. Any thread.
#include <QByteArray>

namespace platform
{

// Renames `from` to `to` unless something exists at `to`; false (errno set)
// when it exists or the rename fails. Atomic where the file system supports
// no-replace renames; elsewhere tested first, then renamed.
bool RenameNoReplace(const QByteArray &from, const QByteArray &to);

// True when `a` and `b` both exist and are the same file system object
// (same device and inode; symbolic links themselves are not followed), as a
// file and its hard link, or one file seen through a bind mount, are; also
// when `a` is a symbolic link to `b`, which in `b`'s place would point at itself.
bool IsSameFile(const QByteArray &a, const QByteArray &b);

} // namespace platform
