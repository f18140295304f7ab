// PNG pictures decoded by libpng and reduced row by row: every thumbnail
// pixel is the average of the area it covers, partly covered pixels counting
// by their part, over the cell's colour where the picture is transparent;
// damaged files give the icon as Qt's plug-in did; the stop request ends the
// work between rows; text chunks cost nothing, whatever they unpack to.
#include "imgutils/PngPicture.h"
#include "PngBomb.h"
#include "TestSupport.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/PngMemory.h"
#include "platform/core/Cancel.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <png.h>

using namespace testsupport;
using namespace imgutils;

namespace
{

const QColor Background(0, 200, 0); // the loader's BKColor in these tests

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// `w` x `h` pixels of noise, 16 bits a channel; opaque or not.
QImage noise(int w, int h, bool alpha)
{
    QImage image(w, h, QImage::Format_RGBA64);
    quint32 seed = 2024;
    auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return quint16(seed >> 12);
    };
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint16 r = next(), g = next(), b = next();
            row[x] = QRgba64::fromRgba64(r, g, b, alpha ? next() : 0xffff);
        }
    }
    return image;
}

// How much of the source pixel [s, s + 1) lies in [from, to).
double overlap(int s, double from, double to)
{
    return std::max(0.0, std::min(to, s + 1.0) - std::max(from, double(s)));
}

// The area average of `source` at the pixel (x, y) of a `size` reduction,
// over the background: worked out here in floating point, pixel by pixel.
QColor expectedAverage(const QImage &source, QSize size, int x, int y)
{
    const double sx = double(source.width()) / size.width();
    const double sy = double(source.height()) / size.height();
    double sums[4] = {};
    for (int j = int(y * sy); j < std::min(source.height(), int(std::ceil((y + 1) * sy))); ++j)
        for (int i = int(x * sx); i < std::min(source.width(), int(std::ceil((x + 1) * sx))); ++i) {
            const double weight =
                overlap(i, x * sx, (x + 1) * sx) * overlap(j, y * sy, (y + 1) * sy);
            const QRgba64 p = reinterpret_cast<const QRgba64 *>(source.constScanLine(j))[i];
            const double a = p.alpha() / 65535.0;
            sums[0] += weight * a * p.red() / 257.0;
            sums[1] += weight * a * p.green() / 257.0;
            sums[2] += weight * a * p.blue() / 257.0;
            sums[3] += weight * a;
        }
    const double area = sx * sy;
    const double cover = sums[3] / area;
    auto channel = [&](int c, int background) {
        return int(std::lround(sums[c] / area + background * (1 - cover)));
    };
    return QColor(channel(0, Background.red()), channel(1, Background.green()),
                  channel(2, Background.blue()));
}

class PngPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        util.SetBKColor(
            platform::TColor(Background.red() | Background.green() << 8 | Background.blue() << 16));
    }

    QTemporaryDir dir;
    TImgUtil util;
};

} // namespace

// Noise shows any weight that is wrong: reductions by factors that are no
// whole number, in both directions, with and without alpha, 8 and 16 bits a
// channel, and a picture smaller than the box (shown as it is).
TEST_F(PngPictureTest, EveryPixelIsTheAverageOfItsArea)
{
    const struct {
        const char *name;
        QImage image;
    } cases[] = {
        {"opaque.png", noise(301, 97, false).convertToFormat(QImage::Format_RGB32)},
        {"deep.png", noise(301, 97, false)},
        {"alpha.png", noise(113, 241, true)},
        // Less than two pixels to one: some columns hold no whole pixel.
        {"slight.png", noise(97, 60, true)},
        {"small.png", noise(50, 30, true)},
    };
    for (const auto &c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        writeFile(file, pngBytes(c.image));
        ASSERT_EQ(util.LoadImage(file, 70, 51), 0) << c.name;
        EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()), c.image.size()) << c.name;
        const QImage thumb = util.Bitmap();
        const QSize size = TImgUtil::FitInside(c.image.width(), c.image.height(), 70, 51);
        ASSERT_EQ(thumb.size(), size) << c.name;
        const QImage source = c.image.convertToFormat(QImage::Format_RGBA64);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QColor want = expectedAverage(source, size, x, y);
                const QColor got = thumb.pixelColor(x, y);
                worst = std::max({worst, std::abs(got.red() - want.red()),
                                  std::abs(got.green() - want.green()),
                                  std::abs(got.blue() - want.blue())});
            }
        EXPECT_LE(worst, 2) << c.name;
    }
}

// Qt's plug-in gave no picture for a file cut anywhere before its closing
// chunk, and took one that lacks only the closing chunk's check sum.
TEST_F(PngPictureTest, DamagedFilesGiveTheIconAsBefore)
{
    const QByteArray good = pngBytes(noise(120, 80, false));
    QByteArray badCheckSum = good;
    const qsizetype pixels = good.indexOf("IDAT") + 20;
    badCheckSum[pixels] = char(badCheckSum[pixels] ^ 0x55);
    const struct {
        const char *name;
        QByteArray content;
        int result;
    } cases[] = {
        {"cut-in-pixels.png", good.left(good.size() * 3 / 5), -1},
        {"no-end.png", good.left(good.size() - 12), -1},
        {"bad-pixels.png", badCheckSum, -1},
        {"no-png.png", QByteArray("GIF89a") + good.mid(6), -1},
        {"empty.png", QByteArray(), -1},
        {"no-end-check-sum.png", good.left(good.size() - 4), 0},
    };
    for (const auto &c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        writeFile(file, c.content);
        EXPECT_EQ(util.LoadImage(file, 70, 51), c.result) << c.name;
        EXPECT_EQ(QImageReader(file, "png").read().isNull(), c.result != 0) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(util.Bitmap().size(), QSize(32, 32)) << c.name;
        }
    }
}

// A small file whose compressed text chunks unpack to 160 MB (Qt's plug-in
// kept every text, twice its size as a string): read through each PNG reader
// of the program it costs a few megabytes, and the picture is still shown.
// Interlaced pictures show the same as others.
TEST_F(PngPictureTest, TextBombsCostNoMemory)
{
    constexpr qint64 Allowed = 64 << 20;
    constexpr int Chunks = 40, Unpacked = 4 << 20;
    const QString plain = dir.filePath("plain.png");
    writeFile(plain, pngTextBomb(false, 0, 0));
    ASSERT_EQ(util.LoadImage(plain, 70, 51), 0);
    const QImage expected = util.Bitmap();
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
        const QString file = dir.filePath("bomb.png");
        writeFile(file, pngTextBomb(interlaced, Chunks, Unpacked));
        int result = -1;
        EXPECT_LT(peakGrowth([&] { result = util.LoadImage(file, 70, 51); }), Allowed);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()), QSize(64, 48));
        EXPECT_EQ(util.Bitmap(), expected);
    }
    // Whole pictures with their keys (the shared cache's entries, the desktop
    // thumbnailers' output, pictures of web pages) and keys alone (a sheet's
    // mark): the keys asked for are read, the rest is not.
    const QByteArray bomb = pngTextBomb(true, Chunks, Unpacked, {{"Software", "mark"}});
    QImage picture;
    TPngKeys keys, alone;
    EXPECT_LT(peakGrowth([&] {
                  picture = DecodePng(bomb, 64 * 48, {"Software", "Comment"}, &keys);
                  alone = ReadPngKeys(bomb, {"Software"});
              }),
              Allowed);
    EXPECT_EQ(picture.size(), QSize(64, 48));
    EXPECT_EQ(keys.value("Software"), "mark");
    EXPECT_EQ(alone, (TPngKeys{{"Software", "mark"}}));
    // A picture of more pixels than allowed is refused.
    EXPECT_TRUE(DecodePng(bomb, 64 * 48 - 1).isNull());
}

// Photo editors' exports carry colour profiles of up to a megabyte and XMP
// blocks of hundreds of kilobytes: every PNG reader still shows the picture,
// and the keys asked for are read in each form libpng writes (a value that
// unpacks to more than a key ever needs is dropped).
TEST_F(PngPictureTest, LargeSideChunksOfRealFilesAreSkipped)
{
    const QString plain = dir.filePath("plain.png");
    writeFile(plain, pngTextBomb(false, 0, 0));
    ASSERT_EQ(util.LoadImage(plain, 70, 51), 0);
    const QImage expected = util.Bitmap();
    const QString title = QString::fromUtf8("Zürich 東京");
    const QByteArray bytes =
        pngWithSideChunks(1 << 20, 300 << 10,
                          {{"Thumb::URI", "file:///photos/a%20b.png", PNG_TEXT_COMPRESSION_zTXt},
                           {"Title", title.toUtf8(), PNG_ITXT_COMPRESSION_zTXt},
                           {"Author", "someone", PNG_ITXT_COMPRESSION_NONE},
                           {"Software", "editor", PNG_TEXT_COMPRESSION_NONE},
                           {"Comment", QByteArray(100 << 10, 'c'), PNG_TEXT_COMPRESSION_zTXt},
                           {"Source", QByteArray(100 << 10, 's'), PNG_TEXT_COMPRESSION_NONE}});
    ASSERT_GT(bytes.size(), 1 << 20);
    ASSERT_GE(bytes.indexOf("iCCP"), 0);
    const QString file = dir.filePath("export.png");
    writeFile(file, bytes);
    EXPECT_EQ(util.LoadImage(file, 70, 51), 0);
    EXPECT_EQ(util.Bitmap(), expected);
    const QList<QByteArray> wanted{"Thumb::URI", "Title",   "Author",
                                   "Software",   "Comment", "Source"};
    const TPngKeys keys{{"Thumb::URI", "file:///photos/a%20b.png"},
                        {"Title", title},
                        {"Author", "someone"},
                        {"Software", "editor"}};
    TPngKeys decoded;
    EXPECT_EQ(DecodePng(bytes, 64 * 48, wanted, &decoded).size(), QSize(64, 48));
    EXPECT_EQ(decoded, keys);
    EXPECT_EQ(DecodePng(bytes, 64 * 48).size(), QSize(64, 48));
    EXPECT_EQ(ReadPngKeys(bytes, wanted), keys);
}

TEST_F(PngPictureTest, TheStopRequestEndsTheWork)
{
    const QString file = dir.filePath("a.png");
    writeFile(file, pngBytes(noise(64, 64, false)));
    std::atomic<bool> stop{true};
    const platform::TCancelScope scope(stop);
    QSize natural;
    EXPECT_THROW(LoadPngPicture(
                     file, [](QSize) { return QSize(8, 8); }, 100'000'000, natural),
                 platform::TCancelled);
}
