#include "platform/jpeg/JpegDecoder.h"
#include "TestSupport.h"
#include "platform/jpeg/JpegEncoder.h"
#include "platform/jpeg/JpegError.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using platform::JpegDecoder;

namespace
{

QByteArray jpegOf(const QImage &img, int quality = 95)
{
    return platform::JpegEncoder(quality).encode(img);
}

// A CMYK JPEG of one colour (bytes as stored), written with libjpeg itself.
QByteArray cmykJpegOf(int w, int h, uchar c, uchar m, uchar y, uchar k)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 4] = c;
        row[size_t(x) * 4 + 1] = m;
        row[size_t(x) * 4 + 2] = y;
        row[size_t(x) * 4 + 3] = k;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

void expectNear(QRgb got, QColor want, int tolerance, const char *what)
{
    EXPECT_NEAR(qRed(got), want.red(), tolerance) << what;
    EXPECT_NEAR(qGreen(got), want.green(), tolerance) << what;
    EXPECT_NEAR(qBlue(got), want.blue(), tolerance) << what;
}

} // namespace

TEST(JpegDecoder, ReducesByTheDecodersOwnScale)
{
    const QByteArray jpeg = jpegOf(testsupport::solidImage(400, 300, QColor(200, 40, 90)));
    const struct {
        int denom, w, h;
    } cases[] = {{1, 400, 300}, {2, 200, 150}, {4, 100, 75}, {8, 50, 38}, {3, 100, 75}};
    for (bool fast : {true, false}) {
        for (const auto &c : cases) {
            JpegDecoder dec(jpeg);
            EXPECT_EQ(dec.Width(), 400);
            EXPECT_EQ(dec.Height(), 300);
            const QImage img = dec.Decode(c.denom, fast);
            EXPECT_EQ(img.size(), QSize(c.w, c.h)) << c.denom;
            EXPECT_EQ(img.format(), QImage::Format_BGR888);
            expectNear(img.pixel(img.width() / 2, img.height() / 2), QColor(200, 40, 90), 4,
                       "centre colour");
        }
    }
}

TEST(JpegDecoder, GrayscaleAndCmykBecome24Bit)
{
    // Grayscale: made by Qt's own writer, which keeps one component.
    QImage gray(64, 48, QImage::Format_Grayscale8);
    gray.fill(120);
    QByteArray grayJpeg;
    {
        QBuffer buf(&grayJpeg);
        ASSERT_TRUE(buf.open(QIODevice::WriteOnly));
        ASSERT_TRUE(gray.save(&buf, "JPEG", 95));
    }
    const QImage g = JpegDecoder(grayJpeg).Decode(1, true);
    ASSERT_EQ(g.format(), QImage::Format_BGR888);
    expectNear(g.pixel(10, 10), QColor(120, 120, 120), 3, "grayscale");

    // CMYK with the Adobe marker, inks stored inverted as such files do.
    const QByteArray cmykJpeg = cmykJpegOf(64, 48, 255, 0, 0, 255); // red ink only
    const QImage c = JpegDecoder(cmykJpeg).Decode(2, false);
    ASSERT_EQ(c.size(), QSize(32, 24));
    expectNear(c.pixel(10, 10), QColor(255, 0, 0), 6, "cmyk red");
}

TEST(JpegDecoder, RefusesDamagedAndOversizedPictures)
{
    const QByteArray good = jpegOf(testsupport::solidImage(320, 240, Qt::blue));
    EXPECT_THROW(JpegDecoder{QByteArray()}, platform::JpegError);
    EXPECT_THROW(JpegDecoder(QByteArray("not a jpeg at all")), platform::JpegError);
    // Truncated inside the scan: an error, not a grey patch.
    EXPECT_THROW(JpegDecoder(good.left(good.size() / 2)).Decode(1, true), platform::JpegError);
    // Corrupt entropy data.
    QByteArray corrupt = good;
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i)
        corrupt[i] = char(0xFF);
    EXPECT_THROW(JpegDecoder(corrupt).Decode(1, true), platform::JpegError);
    // A header claiming 20000 x 20000 (400 megapixels) full size is refused
    // before allocating; at 1/8 (2500 x 2500) it is accepted and then fails on
    // the missing data at its first scan line.
    const QByteArray huge = testsupport::withJpegFrameSize(good, 20000, 20000);
    JpegDecoder big(huge);
    EXPECT_EQ(big.Width(), 20000);
    EXPECT_THROW(big.Decode(1, true), platform::JpegError);
    EXPECT_THROW(JpegDecoder(huge).Decode(8, true), platform::JpegError);
    // The largest size the format can state, 65535 x 65535, in a small file.
    EXPECT_THROW(JpegDecoder(testsupport::withJpegFrameSize(good, 65535, 65535)).Decode(8, true),
                 platform::JpegError);
}

TEST(JpegDecoder, ReadsFilesAndRefusesFolders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    platform::JpegEncoder(90).save(testsupport::solidImage(16, 16, Qt::green), path);
    EXPECT_EQ(JpegDecoder::FromFile(path).Decode(1, true).size(), QSize(16, 16));
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.jpg"));
    EXPECT_THROW(JpegDecoder::FromFile(dir.filePath("x.jpg")), std::runtime_error);
    EXPECT_THROW(JpegDecoder::FromFile(dir.filePath("missing.jpg")), std::runtime_error);
}

// A file is read in pieces while decoding: a photo much larger than a piece,
// with a marker segment the decoder skips lying across pieces, decodes exactly
// as its file image does; cut short anywhere (in the header, in the skipped
// segment, in the picture data), it fails as the cut file image does.
TEST(JpegDecoder, AFileReadInPiecesDecodesAsItsImage)
{
    QImage noise(600, 400, QImage::Format_RGB32);
    std::srand(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(std::rand() % 256, std::rand() % 256, std::rand() % 256));
    const QByteArray plain = jpegOf(noise, 100);
    // An APP9 segment of nearly 64 KB (skipped by the decoder) right after SOI.
    QByteArray segment(65533, 'x');
    QByteArray withSegment =
        plain.left(2) + QByteArray("\xFF\xE9\xFF\xFF", 4) + segment + plain.mid(2);
    ASSERT_GT(plain.size(), 300 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    const auto write = [&](const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    for (const QByteArray &whole : {plain, withSegment}) {
        ASSERT_TRUE(write(whole));
        for (int denom : {1, 8}) {
            const QImage fromFile = JpegDecoder::FromFile(path).Decode(denom, false);
            EXPECT_EQ(fromFile, JpegDecoder(whole).Decode(denom, false)) << denom;
            EXPECT_EQ(fromFile.width(), 600 / denom);
        }
        for (qsizetype cut : {qsizetype(100), qsizetype(40000), whole.size() - 5000}) {
            ASSERT_TRUE(write(whole.left(cut)));
            EXPECT_THROW(JpegDecoder::FromFile(path).Decode(8, false), platform::JpegError) << cut;
            EXPECT_THROW(JpegDecoder(whole.left(cut)).Decode(8, false), platform::JpegError) << cut;
        }
    }
}
