// The bitmap reader against the public BMP test suite (tests/data/bmpsuite):
// good files match their reference renderings, questionable and bad files are
// read or refused as listed, and no file depends on what memory held before.
#include "TestSupport.h"
#include "imgutils/ImgUtil.h"
#include "platform/graphics/BmpDecoder.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using imgutils::TImgUtil;

namespace
{

QString suitePath(const QString &name)
{
    return testsupport::dataPath(QStringLiteral("bmpsuite/") + name);
}

// Loads `name` of the suite the way the panel's loader does at full size.
int loadNormal(TImgUtil &util, const QString &name)
{
    util.SetGetType(imgutils::igtNormal);
    return util.LoadImage(suitePath(name), 70, 51);
}

// The largest difference of one channel between two pictures of one size.
int maxChannelDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Fills freshly allocated heap blocks of several sizes with `byte` and frees
// them again, so that a reader which uses memory it never wrote sees
// different garbage on its next run.
void scribbleHeap(uchar byte)
{
    std::vector<std::unique_ptr<uchar[]>> blocks;
    // The sizes of the suite's pictures (127 x 64), rows and read buffers.
    for (size_t size : {size_t(1) << 12, size_t(24'576), size_t(32'768), size_t(1) << 16}) {
        for (int i = 0; i < 2; ++i) {
            blocks.emplace_back(new uchar[size]);
            std::memset(blocks.back().get(), byte, size);
        }
    }
}

struct Outcome {
    int result;
    QImage picture;
};

Outcome loadOnce(const QString &name)
{
    TImgUtil util;
    const int result = loadNormal(util, name);
    return {result, util.Bitmap().copy()};
}

} // namespace

// Every good file, loaded at full size, matches the suite's reference within
// one step per channel (the 16-bit files test the widening of narrow
// channels, pal8topdown the top-down rows, the RLE files the codes).
TEST(BmpSuite, GoodFilesMatchTheirReferences)
{
    const struct {
        const char *file;
        const char *reference;
    } cases[] = {
        {"pal1", "pal1"},
        {"pal1bg", "pal1bg"},
        {"pal1wb", "pal1"},
        {"pal4", "pal4"},
        {"pal4gs", "pal4gs"},
        {"pal4rle", "pal4"},
        {"pal8-0", "pal8"},
        {"pal8", "pal8"},
        {"pal8gs", "pal8gs"},
        {"pal8os2", "pal8"},
        {"pal8rle", "pal8"},
        {"pal8topdown", "pal8"},
        {"pal8v4", "pal8"},
        {"pal8v5", "pal8"},
        {"pal8w124", "pal8w124"},
        {"pal8w125", "pal8w125"},
        {"pal8w126", "pal8w126"},
        {"rgb16-565", "rgb16-565"},
        {"rgb16-565pal", "rgb16-565"},
        {"rgb16", "rgb16"},
        {"rgb16bfdef", "rgb16"},
        {"rgb24", "rgb24"},
        {"rgb24pal", "rgb24"},
        {"rgb32", "rgb24"},
        {"rgb32bf", "rgb24"},
        {"rgb32bfdef", "rgb24"},
        // The stored pixels, not the rendering stretched to square pixels.
        {"pal8nonsquare", "pal8nonsquare-e"},
    };
    EXPECT_EQ(QDir(suitePath("g")).entryList({"*.bmp"}).size(), qsizetype(std::size(cases)));
    for (const auto &c : cases) {
        TImgUtil util;
        const QString file = QStringLiteral("g/%1.bmp").arg(QLatin1String(c.file));
        ASSERT_EQ(loadNormal(util, file), 0) << c.file;
        const QImage reference(suitePath(QStringLiteral("ref/%1.png").arg(c.reference)));
        ASSERT_FALSE(reference.isNull()) << c.reference;
        ASSERT_EQ(util.Bitmap().size(), reference.size()) << c.file;
        EXPECT_LE(maxChannelDifference(util.Bitmap(), reference), 1) << c.file;
        EXPECT_EQ(util.SourceWidth(), reference.width()) << c.file;
    }
}

// RLE files whose codes skip pixels: the skipped pixels take colour 0 of the
// colour table, as the suite's "-0" renderings show.
TEST(BmpSuite, PixelsSkippedByRleCodesTakeColourZero)
{
    for (const char *name : {"pal4rletrns", "pal4rlecut", "pal8rletrns", "pal8rlecut"}) {
        TImgUtil util;
        ASSERT_EQ(loadNormal(util, QStringLiteral("q/%1.bmp").arg(QLatin1String(name))), 0) << name;
        const QImage reference(suitePath(QStringLiteral("ref/%1-0.png").arg(name)));
        ASSERT_EQ(util.Bitmap().size(), reference.size()) << name;
        EXPECT_LE(maxChannelDifference(util.Bitmap(), reference), 1) << name;
    }
}

// Which questionable and bad files are read and which are refused. A refused
// file gives the file's icon and a failure code; none crashes or hangs.
TEST(BmpSuite, QuestionableAndBadFilesAreReadOrRefusedAsListed)
{
    const QStringList refused = {// questionable: layouts this reader does not take
                                 "q/pal1huffmsb.bmp", "q/rgb24jpeg.bmp", "q/rgb24png.bmp",
                                 "q/rgb24rle24.bmp", "q/rgba64.bmp",
                                 // bad
                                 "b/badbitcount.bmp", "b/badheadersize.bmp", "b/badplanes.bmp",
                                 "b/badwidth.bmp", "b/reallybig.bmp", "b/rletopdown.bmp",
                                 "b/shortfile.bmp"};
    for (const char *folder : {"q", "b"}) {
        const QStringList names = QDir(suitePath(folder)).entryList({"*.bmp"}, QDir::Files);
        ASSERT_FALSE(names.isEmpty());
        for (const QString &name : names) {
            const QString file = QLatin1String(folder) + QLatin1Char('/') + name;
            TImgUtil util;
            const int result = loadNormal(util, file);
            if (refused.contains(file)) {
                EXPECT_EQ(result, -1) << qPrintable(file);
            } else {
                EXPECT_EQ(result, 0) << qPrintable(file);
                EXPECT_EQ(util.Bitmap().size(), QSize(127, 64)) << qPrintable(file);
            }
        }
    }
}

// Every file of the suite, loaded twice with the heap scribbled over in
// between, gives the same picture or the same failure: no pixel is left as
// the allocator found it.
TEST(BmpSuite, EveryFileLoadsTheSameTwice)
{
    for (const char *folder : {"g", "q", "b"}) {
        const QStringList names = QDir(suitePath(folder)).entryList({"*.bmp"}, QDir::Files);
        for (const QString &name : names) {
            const QString file = QLatin1String(folder) + QLatin1Char('/') + name;
            scribbleHeap(0xA5);
            const Outcome first = loadOnce(file);
            scribbleHeap(0x5A);
            const Outcome second = loadOnce(file);
            EXPECT_EQ(first.result, second.result) << qPrintable(file);
            EXPECT_TRUE(first.picture == second.picture) << qPrintable(file);
        }
    }
}

// Headers that claim more than the file holds, or more than 100 million
// pixels, are refused before pixel memory is taken.
TEST(BmpSuite, OversizedOrShortFilesAreRefused)
{
    QByteArray bmp = testsupport::readFile(suitePath("g/rgb24.bmp"));
    ASSERT_FALSE(bmp.isEmpty());
    const auto withSize = [&](qint32 w, qint32 h) {
        QByteArray out = bmp;
        qToLittleEndian(w, out.data() + 18);
        qToLittleEndian(h, out.data() + 22);
        return out;
    };
    const auto decodes = [](QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            platform::BmpDecoder(buffer).Decode();
            return true;
        } catch (const platform::BmpDecoder::EBmpError &) {
            return false;
        }
    };
    EXPECT_TRUE(decodes(bmp));
    EXPECT_TRUE(decodes(withSize(127, -64)));
    EXPECT_FALSE(decodes(withSize(127, 65)));              // one row more than the file holds
    EXPECT_FALSE(decodes(withSize(10001, 10000)));         // over 100 million pixels
    EXPECT_FALSE(decodes(withSize(INT32_MAX, INT32_MIN))); // no overflow in the checks
    EXPECT_FALSE(decodes(bmp.left(bmp.size() - 1)));
    EXPECT_FALSE(decodes(bmp.left(20)));
    QByteArray overlapping = bmp; // pixel data said to start inside the header
    qToLittleEndian<quint32>(30, overlapping.data() + 10);
    EXPECT_FALSE(decodes(overlapping));

    // An RLE stream that ends before its end-of-bitmap code is truncated.
    QByteArray rle = testsupport::readFile(suitePath("g/pal8rle.bmp"));
    EXPECT_TRUE(decodes(rle));
    EXPECT_FALSE(decodes(rle.left(rle.size() - 40)));
}
