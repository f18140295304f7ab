#pragma once
// Where the image utilities get a path's shell icon. The icon look-up of the
// desktop needs the widget style, which this library must not use (its loads
// run on the thumbnail worker), so the program's user-interface side installs a
// provider at start and the loader's icon fallback asks it. With no provider
// installed there is no icon and the fallback draws a plain box.
//
// Threading: the provider is installed and removed on the user-interface thread
// at program start and end; ProvideIcon may be called from any thread and
// calls the provider that was installed when it started, outside any lock, so
// a provider must be safe to call from every thread that loads.
#include <QImage>
#include <QString>
#include <functional>

namespace imgutils
{

// The icon of `path` (`iconIndex` picks a picture of an icon file, 0 = the
// associated icon) drawn at `size` x `size`; a null image when there is none.
using TIconProvider = std::function<QImage(const QString &path, int iconIndex, int size)>;

// Installs the process-wide provider (an empty one removes it); returns the old one.
TIconProvider SetIconProvider(TIconProvider provider);

// The installed provider's icon; a null image when none is installed.
QImage ProvideIcon(const QString &path, int iconIndex, int size);

} // namespace imgutils
