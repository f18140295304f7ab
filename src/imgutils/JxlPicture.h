#pragma once
// JPEG XL pictures through libjxl's decoder. Plain functions; any thread, one
// call per file: the decoder is made and freed inside it.
#include <QImage>
#include <QSize>
#include <QString>

namespace imgutils
{

// Whether this build reads JPEG XL pictures (libjxl was found when it was built).
bool HaveJxlDecoder();

// Decodes the first frame of `fileName` turned upright by the orientation of
// its codestream, as RGBA with straight (not premultiplied) alpha. With a
// non-empty `box`, the picture's preview frame is decoded instead when it has
// one that still covers the picture's size in the box. `natural` receives the
// picture's upright size. A null picture when the file is missing, too large,
// no JPEG XL file, or damaged or cut short. Throws platform::TCancelled when
// the thread's job is cancelled.
QImage LoadJxlPicture(const QString &fileName, QSize box, QSize &natural);

} // namespace imgutils
