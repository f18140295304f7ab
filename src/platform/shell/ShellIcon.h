#pragma once
// The icon the desktop shows for a file-system object, as a picture.
// Any thread: the icon theme and style lookups are serialised by one
// process-wide lock, and the result is a plain QImage owned by the caller.
#include <QImage>
#include <QString>

namespace platform
{

// The standard size of a large shell icon and of a small one.
inline constexpr int LargeIconSize = 32;
inline constexpr int SmallIconSize = 16;

// The icon of `path` drawn at `size` x `size` (ARGB32 premultiplied, transparent
// where the icon is). Icon (.ico) and cursor (.cur) files show their own picture
// number `iconIndex` (0 = the first), scaled to the size; when that picture
// cannot be read, and for every other path, the icon associated with the path:
// folder, drive root or the file's type from the MIME database and the icon
// theme, with the style's standard icons where no theme has one. A null image
// only when no icon source exists at all (no GUI application running).
QImage LoadIcon(const QString &path, int iconIndex = 0, int size = LargeIconSize);

} // namespace platform
