#pragma once
// Small helpers shared by the tests: temporary folders and file writing.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testsupport
{

// Path of a committed fixture in tests/data.
QString dataPath(const QString &name);

// Writes bytes to a file, creating missing parent folders; fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);

// Reads a whole file; an empty array when it cannot be read.
QByteArray readFile(const QString &path);

// Texts of the error boxes the application showed so far (the shared main
// records them instead of showing a modal box). Tests clear it before use.
QStringList &errorBoxes();

// Number of beeps so far (the shared main counts them instead of sounding them).
int &beeps();

// Whether some pixel of `rect` (clipped to the image) satisfies `pred`.
bool anyPixel(const QImage &image, QRect rect, const std::function<bool(QRgb)> &pred);

// A 24-bit (RGB888) picture of one colour.
QImage solidImage(int w, int h, QColor c);

// Makes a FIFO (named pipe) at `path`; fails the test on error.
void makeFifo(const QString &path);

// Runs `work` on another thread and tells whether it ended within `ms`
// milliseconds. When it did not (a reader blocked on the FIFO `fifo`), the FIFO
// is opened for writing and closed again, which wakes the reader, so the test
// fails instead of hanging. `work` must not throw.
bool endsWithin(int ms, const QString &fifo, const std::function<void()> &work);

// A JPEG file image whose first SOF0 frame header states w x h instead.
QByteArray withJpegFrameSize(QByteArray jpeg, int w, int h);

} // namespace testsupport
