/*
 * Implements the shared test helpers: file access, the records of error boxes and beeps, a guard
 * against blocked readers, and small image tools. The records are function-local statics handed
 * out by reference, so whoever writes or clears them changes what all callers see.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{

QString dataPath(const QString &name)
{
    return QStringLiteral(VOSTREL_TEST_DATA) + QLatin1Char('/') + name;
}

// A failed assertion returns from this function only; the calling test runs on unless it checks
// for the failure.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void makeFifo(const QString &path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

bool endsWithin(int ms, const QString &fifo, const std::function<void()> &work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready)
        return true;
    // Keep a writer open until the reader has ended, then let it see the end.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Without O_NONBLOCK this open would block while no reader has the FIFO open. With it the
        // open fails at once, and the loop tries again after 50 ms.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    // `work` has ended by now, but too late.
    return false;
}

QStringList &errorBoxes()
{
    static QStringList texts;
    return texts;
}

int &beeps()
{
    static int count = 0;
    return count;
}

bool anyPixel(const QImage &image, QRect rect, const std::function<bool(QRgb)> &pred)
{
    // A rectangle wholly outside the image becomes empty, so the loops do not run and the answer
    // is false.
    rect &= image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (pred(image.pixel(x, y)))
                return true;
    return false;
}

QImage solidImage(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(c);
    return img;
}

QByteArray withJpegFrameSize(QByteArray jpeg, int w, int h)
{
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0 || sof + 9 > jpeg.size())
        return jpeg;
    // Height comes before width, each as two bytes, high byte first: a width of 300 is stored as
    // 1, 44. Data without a complete header was returned unchanged above.
    const qsizetype at = sof + 5; // after marker, length and precision
    jpeg[at] = char(h >> 8);
    jpeg[at + 1] = char(h & 0xFF);
    jpeg[at + 2] = char(w >> 8);
    jpeg[at + 3] = char(w & 0xFF);
    return jpeg;
}

} // namespace testsupport
