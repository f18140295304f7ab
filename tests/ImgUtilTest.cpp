/*
 * Tests the picture loader TImgUtil from its property defaults and pure size arithmetic up to
 * whole loads of files written into a temporary folder. A load first settles the kind from the
 * path, then either decodes and fits the picture or falls back to a 32x32 icon, and the checks
 * read the outcome from the return code, Bitmap, ImageType and the source size. Settings stay on
 * the loader between loads, so the order of the steps inside a test matters. The icon provider is
 * shared by the program, and tests that replace it do so through a scope object that restores it.
 */
#include "imgutils/ImgUtil.h"
#include "TestSupport.h"
#include "imgutils/BmpFile.h"
#include "imgutils/IconProvider.h"
#include "imgutils/Metafile.h"
#include "imgutils/SPlugin.h"
#include "imgutils/TextRender.h"
#include "imgutils/Thumb.h"
#include "imgutils/VideoFrame.h"
#include "platform/core/RegularFile.h"
#include "platform/jpeg/JpegDecoder.h"
#include "platform/jpeg/JpegEncoder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace imgutils;
using testsupport::writeFile;

namespace
{

void writeBmp(const QString &path, const QImage &img)
{
    // ASSERT_TRUE needs a void function and returns from this helper alone, so after a failed save
    // the calling test still runs on.
    ASSERT_TRUE(img.save(path, "BMP"));
}

void writeJpeg(const QString &path, const QImage &img)
{
    writeFile(path, platform::JpegEncoder(90).encode(img));
}

// A BMP file image whose information header states w x h.
QByteArray bmpWithHeaderSize(QByteArray bmp, qint32 w, qint32 h)
{
    // The file header takes 14 bytes and the size field of the information header 4 more, which
    // puts the width at offset 18 and the height at 22, both little-endian. The pixel data is left
    // alone, so the stated size no longer matches it. The array is taken by value, so the caller's
    // bytes stay as they were.
    qToLittleEndian(w, bmp.data() + 18);
    qToLittleEndian(h, bmp.data() + 22);
    return bmp;
}

// Whether `work` throws an exception of any kind.
bool throws(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        return true;
    }
    return false;
}

// Recognises the fallback by size alone: picture and reported source must both be 32x32. A test
// picture must therefore not be 32x32 itself, or a real decode would pass for the icon.
bool isIconPicture(const TImgUtil &util)
{
    return util.Bitmap().size() == QSize(32, 32) && util.SourceWidth() == 32 &&
           util.SourceHeight() == 32;
}

} // namespace

TEST(ImgUtil, PropertiesStartAtTheirDefaultsAndCheckTheirValues)
{
    TImgUtil u;
    EXPECT_EQ(u.Quality(), 90);
    EXPECT_EQ(u.Performance(), jpBestSpeed);
    EXPECT_EQ(u.GetType(), igtPreview);
    EXPECT_EQ(u.BKColor(), platform::clWhite);
    EXPECT_EQ(u.AviFramePos(), 20);
    EXPECT_FALSE(u.AutoThumb());
    EXPECT_FALSE(u.SusiePriority());
    EXPECT_EQ(u.Font().pointSize(), 12);
    EXPECT_EQ(u.Thumbnail(), nullptr);
    EXPECT_EQ(u.ImageType(), iitNone);
    EXPECT_TRUE(u.Bitmap().isNull());

    // A value out of range is ignored rather than clamped: 150 and -1 both leave 20 in place,
    // while the upper bound 100 is accepted.
    u.SetAviFramePos(150);
    EXPECT_EQ(u.AviFramePos(), 20);
    u.SetAviFramePos(-1);
    EXPECT_EQ(u.AviFramePos(), 20);
    u.SetAviFramePos(100);
    EXPECT_EQ(u.AviFramePos(), 100);

    int changes = 0;
    u.SetOnChange([&](TImgUtil *sender) {
        EXPECT_EQ(sender, &u);
        ++changes;
    });
    // White is already the default, so setting it again must not raise a change; only the step to
    // red counts.
    u.SetBKColor(platform::clWhite);
    EXPECT_EQ(changes, 0);
    u.SetBKColor(platform::clRed);
    EXPECT_EQ(changes, 1);

    TSPlugin plugins;
    EXPECT_EQ(plugins.Count(), 0);
    EXPECT_FALSE(plugins.Preview());
}

// Every loader reads its file through ReadRegularFile: the whole content up
// to the limit, nothing for a larger file, a FIFO or a folder.
TEST(ImgUtil, RegularFilesAreReadWholeUpToTheirLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QByteArray content(3 * 1024 * 1024 + 7, '\0');
    // 31 and 251 share no factor, so the pattern repeats every 251 bytes and does not line up with
    // power-of-two blocks. A block lost, repeated or swapped while reading would show in the
    // comparison. The odd 7 bytes in the size leave a partial block at the end.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 31 % 251);
    writeFile(path, content);
    struct Case {
        qint64 limit;
        bool read;
    };
    // The limit is inclusive: a limit equal to the size reads the file, one byte less refuses it.
    // A refused file gives no value at all, not a shortened content.
    for (const Case &c :
         {Case{content.size(), true}, Case{content.size() + 1, true},
          Case{qint64(512) * 1024 * 1024, true}, Case{content.size() - 1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, c.limit);
        // This has to be an assertion that stops the test, because the next step dereferences the
        // optional.
        ASSERT_EQ(bytes.has_value(), c.read);
        if (c.read) {
            EXPECT_TRUE(*bytes == content);
        }
    }
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    writeFile(empty, QByteArray());
    // An empty file is a success holding an empty array, which callers must tell apart from the
    // missing value of a refusal.
    ASSERT_TRUE(platform::ReadRegularFile(empty, 10).has_value());
    EXPECT_TRUE(platform::ReadRegularFile(empty, 10)->isEmpty());
    // The 1 MiB limit is generous here so that the folder is refused for being a folder and not
    // for its size.
    EXPECT_FALSE(platform::ReadRegularFile(dir.path(), 1 << 20).has_value());
    EXPECT_FALSE(platform::ReadRegularFile(dir.filePath(QStringLiteral("missing")), 10));
}

TEST(ImgUtil, TextExtIsNormalisedIntoTheExtensionList)
{
    const struct {
        // The stored text is only lower-cased, while the list also loses the asterisks and gets a
        // semicolon at both ends: "*.log;*.INI" is kept as "*.log;*.ini" and listed as
        // ";.log;.ini;". Semicolons already at the ends are not doubled, and empty input gives an
        // empty list, not a lone semicolon.
        const char *set, *stored, *list;
    } cases[] = {
        {"*.log;*.INI", "*.log;*.ini", ";.log;.ini;"},
        {";.LOG;", ";.log;", ";.log;"},
        {".md", ".md", ";.md;"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        TImgUtil u;
        // A different value goes in first, so that each case, the empty one above all, has to
        // replace something and cannot pass on the initial state.
        u.SetTextExt("x");
        u.SetTextExt(c.set);
        EXPECT_EQ(u.TextExt(), c.stored) << c.set;
        EXPECT_EQ(u.TextExtList(), c.list) << c.set;
    }
}

TEST(ImgUtil, DetectImageTypeTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.d"));
    TImgUtil u;
    // "*.bmp" is listed as a text extension on purpose: a.bmp must still be found as iitBmp, so
    // the built-in kinds take precedence over this list.
    u.SetTextExt("*.log;*.ini;*.bmp");
    const struct {
        QString path;
        // The extension is looked up as a part of the list text, so ".lo" counts as text because
        // ";.log;" contains it, yet a bare "." gives iitNone. A dot in a folder name, as in
        // "/x.d/README", is no extension. An existing folder is iitDir only when its name has no
        // extension: "sub" is, "folder.d" is not.
        TImageType kind;
    } cases[] = {
        {"/x/a.bmp", iitBmp},
        {"/x/Photo.JPG", iitJpeg},
        {"/x/x.jpeg", iitJpeg},
        {"/x/a.ico", iitIco},
        {"/x/a.CUR", iitCur},
        {"/x/a.ani", iitAni},
        {"/x/a.emf", iitEmf},
        {"/x/a.wmf", iitWmf},
        {"/x/a.exe", iitExe},
        {"/x/a.dll", iitDll},
        {"/x/a.html", iitHtml},
        {"/x/a.HTM", iitHtml},
        {"/x/a.eml", iitEml},
        {"/x/a.txt", iitTxt},
        {"/x/a.avi", iitAvi},
        {"/x/a.log", iitTxt},
        {"/x/a.lo", iitTxt},
        {"/x/a.Ini", iitTxt},
        {"/x/README", iitNone},
        {"/x/a.png", iitPicture},
        {"/x/a.xyz", iitNone},
        {"/x/a.", iitNone},
        {"/x.d/README", iitNone},
        {"/", iitDir},
        {dir.filePath("sub"), iitDir},
        {dir.filePath("folder.d"), iitNone},
        {"C:\\", iitDir},
    };
    for (const auto &c : cases) {
        // The status starts at -1, a value no case expects, so a call that failed to write it
        // would be noticed.
        int status = -1;
        EXPECT_EQ(u.DetectImageType(c.path, &status), c.kind) << c.path.toStdString();
        // An unknown kind reports status 3; every recognised kind, folders included, reports 0.
        EXPECT_EQ(status, c.kind == iitNone ? 3 : 0) << c.path.toStdString();
    }
    u.SetTextExt("");
    EXPECT_EQ(u.DetectImageType("/x/a.log"), iitNone);
}

TEST(ImgUtil, FittingModesAndExtendedPrecisionSizes)
{
    const struct {
        TGetType mode;
        // Sizes are cut off, not rounded, and may fall one short of the exact quotient. For
        // 720x540 in 70x51 the exact width is 51 * 720 / 540 = 68, but 67 is expected; 140x102
        // likewise gives a height of 50 instead of 51. Plain integer arithmetic would give 68 and
        // break these rows. igtPreview never enlarges (40x30 stays), igtStretch does (67x51),
        // igtFit takes the box whatever the proportions, and igtNormal ignores the box.
        int w, h, W, H, fw, fh;
    } cases[] = {
        {igtPreview, 720, 540, 70, 51, 67, 51},   {igtPreview, 140, 102, 70, 51, 70, 50},
        {igtPreview, 40, 30, 70, 51, 40, 30},     {igtStretch, 40, 30, 70, 51, 67, 51},
        {igtFit, 40, 30, 70, 51, 70, 51},         {igtStretch, 30, 40, 70, 200, 70, 93},
        {igtPreview, 4000, 3000, 70, 51, 67, 51}, {igtPreview, 500, 375, 70, 51, 67, 51},
        {igtPreview, 300, 900, 70, 51, 16, 51},   {igtPreview, 70, 51, 70, 51, 70, 51},
        {igtStretch, 70, 30, 70, 51, 70, 30},     {igtStretch, 800, 600, 70, 51, 67, 51},
        {igtNormal, 800, 600, 70, 51, 800, 600},  {igtFit, 800, 10, 70, 51, 70, 51},
        {igtPreview, 100, 100, 70, 51, 51, 51},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TImgUtil::FittedSize(c.mode, c.w, c.h, c.W, c.H), QSize(c.fw, c.fh))
            << c.mode << ": " << c.w << "x" << c.h << " in " << c.W << "x" << c.H;
    }
    // A source side of zero has no usable proportions; the result is the whole box and not a
    // division by zero.
    EXPECT_EQ(TImgUtil::FitInside(0, 600, 70, 51), QSize(70, 51));
}

// The framework builds a new fixture for each test, so every test starts with an empty folder and
// a loader at its defaults. Within one test, the mode, thumbnail and other settings carry over
// from one load to the next.
class ImgUtilLoad : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    TImgUtil util;
};

TEST_F(ImgUtilLoad, BitmapIsFittedTo24Bit)
{
    writeBmp(path("cap.bmp"), testsupport::solidImage(720, 540, QColor(10, 200, 30)));
    ASSERT_EQ(util.LoadImage(path("cap.bmp"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitBmp);
    EXPECT_EQ(util.Bitmap().size(), QSize(67, 51));
    EXPECT_EQ(util.Bitmap().format(), QImage::Format_BGR888);
    EXPECT_EQ(util.SourceWidth(), 720);
    EXPECT_EQ(util.SourceHeight(), 540);
    const QColor c = util.Bitmap().pixelColor(30, 20);
    // A solid colour should survive the scaling; the tolerance of 2 leaves room for rounding in
    // the resampling.
    EXPECT_NEAR(c.green(), 200, 2);
    EXPECT_NEAR(c.red(), 10, 2);

    // The mode is applied at load time, so the file has to be loaded again before its full size
    // appears.
    util.SetGetType(igtNormal);
    ASSERT_EQ(util.LoadImage(path("cap.bmp"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(720, 540));

    // Taking the picture hands it over and leaves the loader without one. The load that follows
    // shows that the loader can still be used afterwards.
    const QImage taken = util.TakeBitmap();
    EXPECT_EQ(taken.size(), QSize(720, 540));
    EXPECT_TRUE(util.Bitmap().isNull());
    util.SetGetType(igtPreview);
    ASSERT_EQ(util.LoadImage(path("cap.bmp"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(67, 51));
}

TEST_F(ImgUtilLoad, LargeJpegIsDecodedReducedAndKeepsItsSourceSize)
{
    writeJpeg(path("big.jpg"), testsupport::solidImage(4000, 3000, QColor(250, 120, 0)));
    ASSERT_EQ(util.LoadImage(path("big.jpg"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitJpeg);
    EXPECT_EQ(util.Bitmap().size(), QSize(67, 51));
    // The source size is the one stated by the file, 4000x3000, even though the picture kept in
    // Bitmap is only 67x51.
    EXPECT_EQ(util.SourceWidth(), 4000);
    EXPECT_EQ(util.SourceHeight(), 3000);
    EXPECT_NEAR(util.Bitmap().pixelColor(33, 25).red(), 250, 4);
}

TEST_F(ImgUtilLoad, JpegOfTheBoxSizeIsUsedAsDecoded)
{
    QImage pattern(70, 51, QImage::Format_RGB888);
    // Each pixel differs from its neighbours, so any resampling would change the result. The
    // factors keep the channels in range: 69 * 3 = 207 and 50 * 5 = 250.
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 70; ++x)
            pattern.setPixelColor(x, y, QColor(x * 3, y * 5, (x * y) % 256));
    writeJpeg(path("box.jpg"), pattern);
    for (TJPEGPerformance perf : {jpBestSpeed, jpBestQuality}) {
        util.SetPerformance(perf);
        ASSERT_EQ(util.LoadImage(path("box.jpg"), 70, 51), 0);
        // The reference is decoded directly with the same speed choice and compared pixel for
        // pixel. This proves that a JPEG already of the box size is not scaled again and that the
        // performance setting reaches the decoder.
        const QImage decoded =
            platform::JpegDecoder::FromFile(path("box.jpg")).Decode(1, perf == jpBestSpeed);
        EXPECT_EQ(util.Bitmap(), decoded) << perf;
    }
}

TEST_F(ImgUtilLoad, MissingPathsFoldersAndUnknownKinds)
{
    // A path that does not exist gives 1 and no picture, not even the icon; an empty path gives
    // the same code.
    EXPECT_EQ(util.LoadImage(path("nothing.bmp"), 70, 51), 1);
    EXPECT_TRUE(util.Bitmap().isNull());
    EXPECT_EQ(util.ImageType(), iitNone);
    EXPECT_EQ(util.LoadImage(QString(), 70, 51), 1);

    writeFile(path("README"), "read me");
    // An existing file of unknown kind is not a failure: the icon is its proper picture, so the
    // result is 0.
    EXPECT_EQ(util.LoadImage(path("README"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitNone);
    EXPECT_TRUE(isIconPicture(util));

    EXPECT_EQ(util.LoadImage(dir.path(), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitDir);
    EXPECT_TRUE(isIconPicture(util));

    EXPECT_EQ(util.LoadImage("/", 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitDir);

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("a.ico"), "ICO"));
    EXPECT_EQ(util.LoadImage(path("a.ico"), 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitIco);
    ASSERT_TRUE(isIconPicture(util));
    // The 16x16 icon comes out as a 32x32 picture. Its middle pixel must be red, which shows that
    // the file's own image was drawn and not a general icon.
    EXPECT_EQ(util.Bitmap().pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(util.Bitmap().format(), QImage::Format_BGR888);
}

// Every bad input gives the shell icon and a non-zero result.
TEST_F(ImgUtilLoad, BadInputsGiveTheIconAndAFailure)
{
    QByteArray bmp;
    {
        writeBmp(path("ok.bmp"), testsupport::solidImage(64, 48, Qt::blue));
        bmp = testsupport::readFile(path("ok.bmp"));
    }
    const QByteArray jpeg =
        platform::JpegEncoder(90).encode(testsupport::solidImage(320, 240, Qt::red));
    QByteArray corruptJpeg = jpeg;
    // Overwriting 64 bytes in the middle keeps the length unchanged, so the damage can only be
    // noticed from the content; 0xFF introduces a marker in JPEG data.
    for (qsizetype i = jpeg.size() / 2; i < jpeg.size() / 2 + 64; ++i)
        corruptJpeg[i] = char(0xFF);
    QByteArray corruptBmp = bmp;
    // Offset 14 is the low byte of the header size, normally 40. It becomes 127, which is not a
    // standard header size.
    corruptBmp[14] = char(0x7F); // information header size

    // The 30 bytes of header.bmp end inside the 54 bytes of the two headers, while trunc.bmp loses
    // pixel data only. The huge files state enormous sizes over small data, 65535 being the most a
    // 16-bit JPEG field can hold. They must fail without the stated size being taken at its word.
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"trunc.bmp", bmp.left(bmp.size() / 2)},
        {"header.bmp", bmp.left(30)},
        {"corrupt.bmp", corruptBmp},
        {"huge.bmp", bmpWithHeaderSize(bmp, 100000, 100000)},
        {"trunc.jpg", jpeg.left(jpeg.size() / 2)},
        {"corrupt.jpg", corruptJpeg},
        {"huge.jpg", testsupport::withJpegFrameSize(jpeg, 65535, 65535)},
        {"empty.bmp", {}},
        {"empty.jpg", {}},
        {"empty.jpeg", {}},
        {"empty.wmf", {}},
        {"empty.emf", {}},
        {"empty.avi", {}},
        {"text.jpg", "just some text"},
    };
    for (const auto &f : files) {
        writeFile(path(f.name), f.bytes);
        const int result = util.LoadImage(path(f.name), 70, 51);
        EXPECT_NE(result, 0) << f.name;
        // The code 1 is kept for a missing path, so damaged files must give some other non-zero
        // value.
        EXPECT_NE(result, 1) << f.name;
        EXPECT_TRUE(isIconPicture(util)) << f.name;
    }
    // The name decides the kind even for a folder: x.jpg is taken as a JPEG, and as it cannot be
    // read as one the load gives -1, not the 0 of a plain folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.jpg"));
    EXPECT_EQ(util.LoadImage(path("x.jpg"), 70, 51), -1);
    EXPECT_EQ(util.ImageType(), iitJpeg);
    EXPECT_TRUE(isIconPicture(util));
}

// Fitting into an empty box fails for every kind; without fitting (igtNormal)
// only the loaders that size their picture from the box fail.
TEST_F(ImgUtilLoad, AZeroBoxFailsWhereThePictureNeedsTheBox)
{
    writeBmp(path("a.bmp"), testsupport::solidImage(64, 48, Qt::blue));
    writeJpeg(path("a.jpg"), testsupport::solidImage(64, 48, Qt::blue));
    writeFile(path("a.txt"), "text\n");
    writeFile(path("a.html"), "<p>page</p>");
    for (const TGetType mode : {igtPreview, igtNormal}) {
        util.SetGetType(mode);
        for (const char *name : {"a.bmp", "a.jpg", "a.txt", "a.html"}) {
            // Bitmaps and JPEGs bring their own 64x48, which igtNormal keeps without looking at
            // the box. Text and HTML are laid out in the box and have no size without it.
            const bool loads =
                mode == igtNormal && (QByteArray(name) == "a.bmp" || QByteArray(name) == "a.jpg");
            // Either side being zero is enough to fail, and a negative side is treated like zero.
            for (QSize box : {QSize(0, 51), QSize(70, 0), QSize(-5, 51)}) {
                const int result = util.LoadImage(path(name), box.width(), box.height());
                if (loads) {
                    EXPECT_EQ(result, 0) << name;
                    EXPECT_EQ(util.Bitmap().size(), QSize(64, 48)) << name;
                } else {
                    EXPECT_EQ(result, -1) << name << " mode " << mode;
                    EXPECT_TRUE(isIconPicture(util)) << name;
                }
            }
        }
    }
}

// Installs an icon provider for one test and puts the program's back after it.
class ProviderScope
{
public:
    // SetIconProvider returns the provider it replaces, which is kept here and handed back by the
    // destructor. Nested scopes therefore unwind correctly, as the last one made is the first
    // destroyed.
    explicit ProviderScope(TIconProvider provider) : FOld(SetIconProvider(std::move(provider))) {}
    ~ProviderScope() { SetIconProvider(std::move(FOld)); }

private:
    TIconProvider FOld;
};

// The icon fallback draws what the installed provider gives for the path; with
// no provider it is a plain box of the background colour.
TEST_F(ImgUtilLoad, IconFallbackComesFromTheInstalledProvider)
{
    writeFile(path("README"), "x");
    QStringList asked;
    {
        // The lambda holds asked by reference, so the list is declared outside the block and
        // outlives the scope.
        ProviderScope scope([&](const QString &file, int index, int size) {
            asked << QStringLiteral("%1 %2 %3").arg(file).arg(index).arg(size);
            QImage mark(size, size, QImage::Format_ARGB32_Premultiplied);
            mark.fill(Qt::magenta);
            return mark;
        });
        EXPECT_EQ(util.LoadImage(path("README"), 70, 51, 3), 0);
        // There is exactly one lookup for the load. The index 3 is passed on from LoadImage, and
        // the size is 32 whatever the 70x51 box.
        EXPECT_EQ(asked, QStringList{path("README") + " 3 32"});
        ASSERT_TRUE(isIconPicture(util));
        EXPECT_EQ(util.Bitmap().pixelColor(5, 5), QColor(Qt::magenta));
    }
    {
        ProviderScope none{TIconProvider()};
        // The colour value holds blue in its high byte and red in its low one, so 0x00FF0000 is
        // blue and not red.
        util.SetBKColor(platform::TColor(0x00FF0000)); // blue
        EXPECT_EQ(util.LoadImage(path("README"), 70, 51), 0);
        ASSERT_TRUE(isIconPicture(util));
        EXPECT_EQ(util.Bitmap().pixelColor(16, 16), QColor(Qt::blue));
        // The corner is checked as well as the middle, since the background must fill the whole
        // 32x32 box.
        EXPECT_EQ(util.Bitmap().pixelColor(0, 31), QColor(Qt::blue));
    }
}

// Without the fallback (the panel's worker) no icon is ever looked up: failures
// keep their code and leave no picture, icon and unknown kinds give -1.
TEST_F(ImgUtilLoad, WithoutIconFallbackNoIconIsLookedUp)
{
    EXPECT_TRUE(util.IconFallback());
    int lookups = 0;
    // The provider returns a null image because only the number of calls matters here.
    ProviderScope scope([&](const QString &, int, int) {
        ++lookups;
        return QImage();
    });
    writeBmp(path("ok.bmp"), testsupport::solidImage(64, 48, Qt::blue));
    writeFile(path("trunc.bmp"), testsupport::readFile(path("ok.bmp")).left(40));
    writeFile(path("empty.avi"), {});
    writeFile(path("README"), "x");
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("a.ico"), "ICO"));
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct {
        QString file;
        TImageType kind;
    } cases[] = {
        {path("trunc.bmp"), iitBmp},
        {path("empty.avi"), iitAvi},
        {path("README"), iitNone},
        {path("a.ico"), iitIco},
        {folder, iitDir},
    };
    // Each file is loaded twice, first with the fallback to learn its usual code and then without
    // it. The lookup count runs on from case to case, so the second load is compared with the
    // count taken just before it.
    for (const auto &c : cases) {
        util.SetIconFallback(true);
        const int withIcon = util.LoadImage(c.file, 70, 51);
        const int iconLookups = lookups;
        EXPECT_GT(iconLookups, 0) << qPrintable(c.file);
        util.SetIconFallback(false);
        const int result = util.LoadImage(c.file, 70, 51);
        EXPECT_EQ(lookups, iconLookups) << qPrintable(c.file);
        // A code of 0 that was owed only to the icon, as for README, a.ico and the folder, turns
        // into -1, because no picture is left to show. A real failure keeps its own code.
        EXPECT_EQ(result, withIcon == 0 ? -1 : withIcon) << qPrintable(c.file);
        EXPECT_NE(result, 0) << qPrintable(c.file);
        EXPECT_TRUE(util.Bitmap().isNull()) << qPrintable(c.file);
        EXPECT_EQ(util.ImageType(), c.kind) << qPrintable(c.file);
    }
    // Pictures load as before.
    lookups = 0;
    EXPECT_EQ(util.LoadImage(path("ok.bmp"), 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(64, 48));
    EXPECT_EQ(lookups, 0);
}

// The worker thread runs the loaders, one file at a time.
TEST_F(ImgUtilLoad, LoadsRunOnAWorkerThread)
{
    writeBmp(path("a.bmp"), testsupport::solidImage(200, 100, Qt::blue));
    writeJpeg(path("b.jpg"), testsupport::solidImage(800, 600, Qt::green));
    writeFile(path("c.txt"), "line one\nline two\n");
    writeFile(path("d.html"), "<h1>Title</h1>");
    writeFile(path("README"), "x");
    std::vector<int> results;
    std::vector<QSize> sizes;
    // The vectors and the loader are used by the worker alone until join returns, so no lock is
    // needed. The checks must stay after the join.
    std::thread worker([&] {
        for (const char *name : {"a.bmp", "b.jpg", "c.txt", "d.html", "README"}) {
            results.push_back(util.LoadImage(path(name), 70, 51));
            sizes.push_back(util.Bitmap().size());
        }
    });
    worker.join();
    EXPECT_EQ(results, std::vector<int>(5, 0));
    // The blue bitmap shows the plain fitting: 200x100 in 70x51 is limited by the width, giving 70
    // * 100 / 200 = 35. The 32x32 entry is the icon for README.
    const std::vector<QSize> want = {QSize(70, 35), QSize(67, 51), QSize(70, 50), QSize(70, 51),
                                     QSize(32, 32)};
    EXPECT_EQ(sizes, want);
}

TEST_F(ImgUtilLoad, AutoThumbStoresFittedThumbnailsAndReadsThemBack)
{
    TThumb thumb;
    thumb.SetPathType(iptFree);
    thumb.SetPath(dir.path());
    thumb.SetFileName("thumbs");
    util.SetThumbnail(&thumb);
    util.SetAutoThumb(true);
    const QString cap = path("cap.bmp");
    const QString cache = thumb.CacheFileName(cap);
    writeBmp(cap, testsupport::solidImage(720, 540, Qt::red));
    // The write time is remembered so that it can be put back after the file is replaced; the
    // cached thumbnail is matched by it.
    const QDateTime written = QFileInfo(cap).lastModified();
    ASSERT_EQ(util.LoadImage(cap, 70, 51), 0);
    ASSERT_TRUE(QFileInfo::exists(cache));
    // The entry keeps the fitted size as well as the source size, so a later hit can report
    // 720x540 without decoding the file.
    EXPECT_EQ(thumb.Entry().ThumbWidth, 67);
    EXPECT_EQ(thumb.Entry().SourceWidth, 720);

    // Another picture under the same last-write time: the cached one is used.
    writeBmp(cap, testsupport::solidImage(100, 80, Qt::blue));
    {
        QFile f(cap);
        // QFile can set a file time only on an open file, hence the opening although no content is
        // written.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // This size is the baseline for the later checks that a load stored nothing.
    const qint64 cacheSize = QFileInfo(cache).size();
    ASSERT_EQ(util.LoadImage(cap, 70, 51), 0);
    // The file now holds a blue 100x80 picture, so 67x51, a source of 720x540 and a red pixel can
    // come only from the cache.
    EXPECT_EQ(util.Bitmap().size(), QSize(67, 51));
    EXPECT_EQ(util.SourceWidth(), 720);
    EXPECT_EQ(util.SourceHeight(), 540);
    EXPECT_GT(util.Bitmap().pixelColor(30, 25).red(), 200);
    EXPECT_EQ(QFileInfo(cache).size(), cacheSize); // nothing written again

    // The cache is not used for igtNormal, nor with AutoThumb off.
    util.SetGetType(igtNormal);
    ASSERT_EQ(util.LoadImage(cap, 70, 51), 0);
    EXPECT_EQ(util.Bitmap().size(), QSize(100, 80));
    util.SetGetType(igtPreview);
    util.SetAutoThumb(false);
    ASSERT_EQ(util.LoadImage(cap, 70, 51), 0);
    // 100x80 in 70x51 gives a width of 51 * 100 / 80 = 63.75, cut off to 63. Size and blue colour
    // together prove that the new file was decoded.
    EXPECT_EQ(util.Bitmap().size(), QSize(63, 51));
    EXPECT_GT(util.Bitmap().pixelColor(30, 25).blue(), 200);

    // A cache that cannot be written does not fail the load.
    {
        TThumb broken;
        broken.SetPath(path("cap.bmp")); // a file where the cache's folder would be
        broken.SetFileName("thumbs");
        util.SetThumbnail(&broken);
        ASSERT_EQ(util.LoadImage(cap, 70, 51), 0);
        EXPECT_EQ(util.Bitmap().size(), QSize(63, 51));
        // The local thumbnail object ends with this block, so the loader is pointed back at the
        // outer one first.
        util.SetThumbnail(&thumb);
    }

    // A damaged bitmap gives the icon and stores nothing.
    util.SetAutoThumb(true);
    writeFile(path("bad.bmp"), "BM broken");
    EXPECT_EQ(util.LoadImage(path("bad.bmp"), 70, 51), -1);
    EXPECT_EQ(QFileInfo(cache).size(), cacheSize);

    // A cached thumbnail that cannot be decoded is dropped; the file is decoded anew.
    QByteArray bytes = testsupport::readFile(cache);
    // FF D8 opens the JPEG of the stored thumbnail. The position must be above 0, which rules out
    // both "not found" (-1) and a match at the very start, as entry data comes before the picture.
    const qsizetype jpeg = bytes.indexOf(QByteArray("\xFF\xD8", 2));
    ASSERT_GT(jpeg, 0);
    // Only one byte changes and the file keeps its length, so the entry itself is left intact and
    // the failure appears when its picture is decoded.
    bytes[jpeg] = '\0'; // no start-of-image marker
    writeFile(cache, bytes);
    ASSERT_EQ(util.LoadImage(cap, 70, 51), 0);
    // The cached picture was red and 67x51, so a blue 63x51 one shows that the load went back to
    // the file.
    EXPECT_EQ(util.Bitmap().size(), QSize(63, 51));
    EXPECT_GT(util.Bitmap().pixelColor(30, 25).blue(), 200);
}

// A FIFO named like any kind of file is never opened for its content: the
// load ends at once (a reader would otherwise wait for a writer for ever) with
// the icon, a failure for the decoded kinds and 0 for the icon kinds.
TEST_F(ImgUtilLoad, FifosOfEveryKindGiveTheIconWithoutBlocking)
{
    const struct {
        const char *name;
        int result;
    } cases[] = {{"x.bmp", -1}, {"x.jpg", -1}, {"x.txt", -1},  {"x.emf", -1},
                 {"x.wmf", -1}, {"x.avi", -1}, {"x.html", -1}, {"x.eml", -1},
                 {"x.ico", 0},  {"x.cur", 0},  {"README", 0}};
    for (const auto &c : cases) {
        const QString fifo = path(c.name);
        testsupport::makeFifo(fifo);
        // 99 is a value no case expects, so a load that did not finish cannot look like a correct
        // result.
        int result = 99;
        EXPECT_TRUE(testsupport::endsWithin(1000, fifo, [&] {
            result = util.LoadImage(fifo, 70, 51);
        })) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_TRUE(isIconPicture(util)) << c.name;
    }

    // The readers behind the loaders refuse it on their own as well, so a
    // name swapped for a FIFO after the check cannot block them either.
    const QString fifo = path("x.bmp");
    const QFont font;
    QImage out;
    // The readers signal a refusal in different ways: most throw, RenderTextFile returns 1 and
    // GrabVideoFrame returns -1. Each lambda turns its own way into true, so one loop can check
    // them all.
    const struct {
        const char *reader;
        std::function<bool()> refuses;
    } readers[] = {
        {"bitmap", [&] { return throws([&] { LoadBmpFile(fifo); }); }},
        {"jpeg", [&] { return throws([&] { platform::JpegDecoder::FromFile(fifo); }); }},
        {"text lines", [&] { return throws([&] { ReadTextLines(fifo, 10, 10); }); }},
        {"text",
         [&] {
             return RenderTextFile(fifo, 70, 51, font, platform::clBlack, platform::clWhite, out) ==
                    1;
         }},
        {"metafile", [&] { return throws([&] { LoadMetafile(fifo, platform::clWhite); }); }},
        {"video", [&] { return GrabVideoFrame(fifo, 20, out) == -1; }},
    };
    for (const auto &r : readers) {
        // Starts as false so that a reader which never returned, or returned normally, counts as
        // not having refused.
        bool refused = false;
        EXPECT_TRUE(testsupport::endsWithin(1000, fifo, [&] { refused = r.refuses(); }))
            << r.reader;
        EXPECT_TRUE(refused) << r.reader;
    }
}
