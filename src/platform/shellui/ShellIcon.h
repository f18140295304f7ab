#pragma once
// The icon the desktop shows for a file-system object, as a picture.
// Part of the user-interface side: it asks the widget style and the file icon
// provider, which only a QApplication has. Any thread of such a program: the
// icon theme and style lookups are serialised by one process-wide lock, and the
// result is a plain QImage owned by the caller. Code without widgets (the image
// utilities) reaches it only through the icon provider the program installs.
#include "platform/shell/IconSize.h"

#include <QImage>
#include <QString>

namespace platform
{

// The icon of `path` drawn at `size` x `size` (ARGB32 premultiplied, transparent
// where the icon is). Icon (.ico) and cursor (.cur) files show their own picture
// number `iconIndex` (0 = the first), scaled to the size; when that picture
// cannot be read, and for every other path, the icon associated with the path:
// folder, drive root or the file's type from the MIME database and the icon
// theme, with the style's standard icons where no theme has one. A null image
// only when no icon source exists at all (no GUI application running).
QImage LoadIcon(const QString &path, int iconIndex = 0, int size = LargeIconSize);

} // namespace platform
