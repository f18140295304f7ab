/*
 * Checks that pictures become JPEG bytes and files, and that libjpeg's fatal errors come back as
 * C++ exceptions. Synthetic images go through the encoder, and Qt's own reader decodes the result
 * for comparison with the source pixels. The error tests drive libjpeg directly inside guarded
 * steps, with the error manager attached to the libjpeg struct before anything else is called on
 * it. The save tests use a temporary folder and compare the written file byte for byte with what
 * encoding to memory gives.
 */
#include "platform/jpeg/JpegEncoder.h"
#include "TestSupport.h"
#include "platform/jpeg/JpegError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <jerror.h>
#include <new>

using platform::JpegEncoder;
using platform::JpegError;

namespace
{

// Four solid quadrants, so colour order mistakes (RGB vs BGR) show.
QImage quadrants(QImage::Format format)
{
    QImage img(64, 48, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(20, 40, 210),
                             qRgb(240, 230, 20)};
    // The index is the row half times two plus the column half: pixel (40, 30) gives 1 * 2 + 1 =
    // 3, yellow. Red, blue and yellow expose swapped channels; green alone would not, as its 30
    // and 40 differ by less than the tolerance of 12.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, colours[(y >= 24) * 2 + (x >= 32)]);
    return img.convertToFormat(format);
}

bool near(QRgb a, QRgb b, int tol = 12)
{
    // Each channel is compared by itself; the slack absorbs JPEG loss and the coarser channels of
    // RGB16.
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// Start-of-frame markers present in the byte stream.
bool hasMarker(const QByteArray &jpeg, unsigned char marker)
{
    // Searching the raw bytes works because JPEG stuffs a zero byte after any 0xFF in the
    // entropy-coded data, so picture data cannot imitate a frame marker.
    return jpeg.contains(QByteArray("\xFF", 1) + char(marker));
}

} // namespace

TEST(JpegEncoder, EncodesEveryInputFormatAsBaselineColourJpeg)
{
    const QImage::Format formats[] = {QImage::Format_BGR888,
                                      QImage::Format_RGB888,
                                      QImage::Format_RGB32,
                                      QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGBX8888,
                                      QImage::Format_RGBA8888,
                                      QImage::Format_RGB16,
                                      QImage::Format_Indexed8};
    const QImage expected = quadrants(QImage::Format_RGB32);
    for (QImage::Format f : formats) {
        SCOPED_TRACE(int(f));
        const QByteArray jpeg = JpegEncoder(90).encode(quadrants(f));
        ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_TRUE(hasMarker(jpeg, 0xC0));  // baseline sequential frame
        EXPECT_FALSE(hasMarker(jpeg, 0xC2)); // never progressive
        const QImage decoded = QImage::fromData(jpeg, "JPEG");
        ASSERT_EQ(decoded.size(), expected.size());
        EXPECT_FALSE(decoded.isGrayscale());
        // One point per quadrant, well away from the edges at x = 32 and y = 24, where compression
        // blends neighbouring colours.
        for (QPoint p : {QPoint(8, 8), QPoint(56, 8), QPoint(8, 40), QPoint(56, 40)})
            EXPECT_TRUE(near(decoded.pixel(p), expected.pixel(p)))
                << p.x() << "," << p.y() << " " << std::hex << decoded.pixel(p);
    }
}

TEST(JpegEncoder, QualityChangesTheSizeAndLargeOutputGrowsTheBuffer)
{
    QImage noise(200, 200, QImage::Format_RGB32);
    quint32 seed = 1;
    // The fixed seed gives the same noise on each run. Unsigned overflow wraps by definition, and
    // the shift drops the low bits, which are the least random in such a generator.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    const QByteArray best = JpegEncoder(100).encode(noise);
    // Larger than the encoder's first buffer guess, so its buffer had to grow.
    EXPECT_GT(best.size(), 200 * 200 + 4096);
    EXPECT_FALSE(QImage::fromData(best, "JPEG").isNull());
    EXPECT_LT(JpegEncoder(30).encode(noise).size(), best.size());
}

TEST(JpegEncoder, LibjpegErrorsBecomeExceptionsWithItsMessage)
{
    EXPECT_THROW(JpegEncoder().encode(QImage()), JpegError);
    // Wider than JPEG allows: libjpeg itself refuses in jpeg_start_compress.
    const QImage tooWide(70000, 1, QImage::Format_RGB888);
    try {
        JpegEncoder().encode(tooWide);
        FAIL() << "no exception";
    } catch (const JpegError &e) {
        // 65500 is libjpeg's own limit on a dimension, so finding it shows that the message
        // arrives with its parameter filled in.
        EXPECT_NE(std::string(e.what()).find("65500"), std::string::npos) << e.what();
    }
    // The encoder is still usable afterwards.
    EXPECT_FALSE(JpegEncoder().encode(quadrants(QImage::Format_RGB32)).isEmpty());
}

// libjpeg's out-of-memory error is an allocation failure, as every other
// one: the image loader then records no failure for the file.
TEST(JpegError, LibjpegOutOfMemoryBecomesBadAlloc)
{
    platform::JpegErrorManager err;
    jpeg_decompress_struct cinfo{};
    cinfo.err = err.attach();
    platform::jpegGuarded(err, [&] { jpeg_create_decompress(&cinfo); });
    // Raises the error code directly, so no memory has to run out.
    EXPECT_THROW(platform::jpegGuarded(err, [&] { ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 4); }),
                 std::bad_alloc);
    // A different error code stays a JpegError, and the same manager serves again after a throw.
    EXPECT_THROW(platform::jpegGuarded(err, [&] { ERREXIT(&cinfo, JERR_NO_BACKING_STORE); }),
                 JpegError);
    jpeg_destroy_decompress(&cinfo);
}

TEST(JpegError, GuardedStepRunsAndErrorsReturnToTheGuard)
{
    platform::JpegErrorManager err;
    jpeg_decompress_struct cinfo{};
    cinfo.err = err.attach();
    // Counts guarded steps that run to their end. It stays 1 after the second, because the error
    // leaves jpeg_read_header before the increment.
    int reached = 0;
    platform::jpegGuarded(err, [&] {
        jpeg_create_decompress(&cinfo);
        ++reached;
    });
    EXPECT_EQ(reached, 1);
    static const unsigned char notJpeg[] = "not a jpeg file";
    try {
        platform::jpegGuarded(err, [&] {
            // libjpeg reads from this array without copying it, so the array must outlive the
            // read.
            jpeg_mem_src(&cinfo, notJpeg, sizeof notJpeg);
            jpeg_read_header(&cinfo, TRUE);
            ++reached;
        });
        FAIL() << "no exception";
    } catch (const JpegError &e) {
        // 0x6e and 0x6f are the letters "no" that open the text.
        EXPECT_STREQ(e.what(), "Not a JPEG file: starts with 0x6e 0x6f");
    }
    EXPECT_EQ(reached, 1);
    jpeg_destroy_decompress(&cinfo);
}

TEST(JpegEncoder, SaveReplacesTheFileOnlyWhenEncodingAndWritingSucceed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.jpg");
    testsupport::writeFile(path, "old");
    EXPECT_THROW(JpegEncoder().save(QImage(70000, 1, QImage::Format_RGB888), path), JpegError);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("old"));
    // A leftover temporary file from the failed save would appear here as a second name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sheet.jpg"});

    const QImage img = quadrants(QImage::Format_RGB32);
    JpegEncoder(90).save(img, path);
    EXPECT_EQ(testsupport::readFile(path), JpegEncoder(90).encode(img));

    EXPECT_THROW(JpegEncoder().save(img, dir.filePath("missing/sheet.jpg")), std::runtime_error);
}

// A symbolic link at the target, leading nowhere or to another file, is
// replaced by the new file; the file it points at is neither made nor changed.
TEST(JpegEncoder, SaveReplacesALinkAtTheTargetInsteadOfWritingThroughIt)
{
    QTemporaryDir dir;
    const QImage img = quadrants(QImage::Format_RGB32);
    testsupport::writeFile(dir.filePath("kept.jpg"), "kept");
    for (const char *pointee : {"nowhere.jpg", "kept.jpg"}) {
        const QString path = dir.filePath("sheet.jpg");
        // QFile::link does not overwrite, so the file saved in the previous round has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(dir.filePath(pointee), path));
        JpegEncoder(90).save(img, path);
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << pointee;
        EXPECT_EQ(testsupport::readFile(path), JpegEncoder(90).encode(img)) << pointee;
        // Hidden entries are listed too, so a nowhere.jpg created through the link or a leftover
        // dot file would show as an extra name.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"kept.jpg", "sheet.jpg"}))
            << pointee;
        EXPECT_EQ(testsupport::readFile(dir.filePath("kept.jpg")), QByteArray("kept"));
    }
}
