#include "TestSupport.h"
#include "platform/graphics/BmpEncoder.h"
#include "sheet/TContactSheet.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using sheet::TContactSheet;

using testsupport::anyPixel;

namespace
{

using Kind = TContactSheet::TLogoKind;

// Twelve colours far apart, so each survives JPEG and scaling recognisably.
const QRgb kColours[12] = {qRgb(200, 0, 0),   qRgb(0, 160, 0),     qRgb(0, 0, 200),
                           qRgb(200, 200, 0), qRgb(0, 180, 180),   qRgb(180, 0, 180),
                           qRgb(0, 0, 0),     qRgb(120, 60, 0),    qRgb(0, 80, 120),
                           qRgb(255, 140, 0), qRgb(100, 100, 100), qRgb(60, 0, 100)};

// Drive C pointed at a temporary folder holding qelm/ and qelm/dvdtmp/.
class ContactSheetTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QByteArray oldDriveC = qgetenv("VOSTREL_DRIVE_C");
    bool hadDriveC = qEnvironmentVariableIsSet("VOSTREL_DRIVE_C");
    TContactSheet sheet;
    TContactSheet::TSettings settings;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        qputenv("VOSTREL_DRIVE_C", root.path().toLocal8Bit());
        ASSERT_TRUE(QDir(root.path()).mkpath("qelm/dvdtmp"));
        settings.LogoText = QStringLiteral("         OrlithTools");
        settings.LogoColor = QColor(255, 0, 0);
    }
    void TearDown() override
    {
        if (hadDriveC)
            qputenv("VOSTREL_DRIVE_C", oldDriveC);
        else
            qunsetenv("VOSTREL_DRIVE_C");
    }

    QString host(const QString &rel) const { return root.path() + "/qelm/" + rel; }

    // Writes capture `name` as a solid 24-bit BMP.
    void capture(const QString &name, QRgb colour, QSize size = {720, 540})
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(host("dvdtmp/" + name), "BMP"));
    }

    // Captures named so that enumeration order is 0, 1, 2, ..., written in
    // another order so that creation order cannot pass for it.
    void captures(int count)
    {
        for (int i = count - 1; i >= 0; --i)
            capture(QStringLiteral("111111261215%1.bmp").arg(i, 6, 10, QLatin1Char('0')),
                    kColours[i]);
    }

    QImage built()
    {
        sheet.Build(settings);
        return QImage::fromData(testsupport::readFile(host("dvdimg.jpg")), "JPEG");
    }
};

bool near(QRgb a, QRgb b, int tol = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// A point inside slot k's tile on the page that no stamp or credit line covers:
// 100 rows below the top of the tile row, at the middle of its column.
QPoint tileProbe(const QImage &page, int slot)
{
    const int row = slot % 5, column = slot / 5;
    return {column == 0 ? 150 : 450, row * page.height() / 5 + 100};
}

bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}
// Silver text anti-aliased on white: clearly darker than white, still grey.
bool isGreyish(QRgb p)
{
    return qGray(p) < 225 && std::abs(qRed(p) - qBlue(p)) < 30;
}

} // namespace

TEST_F(ContactSheetTest, TenCapturesLandInTheirTilesOnBothPageKinds)
{
    captures(10);
    for (Kind kind : {Kind::lkText, Kind::lkBitmap}) {
        SCOPED_TRACE(int(kind));
        settings.LogoKind = kind;
        const QImage page = built();
        ASSERT_EQ(page.size(), QSize(600, TContactSheet::PageHeight(kind)));
        for (int k = 0; k < 10; ++k) {
            const QPoint p = tileProbe(page, k);
            EXPECT_TRUE(near(page.pixel(p), kColours[k]))
                << "slot " << k << " at " << p.x() << "," << p.y() << ": " << std::hex
                << page.pixel(p);
        }
    }
    EXPECT_EQ(TContactSheet::PageHeight(Kind::lkText), 1150);
    EXPECT_EQ(TContactSheet::PageHeight(Kind::lkBitmap), 1125);
}

TEST_F(ContactSheetTest, TwelveCapturesUseTheFirstTenOfTheEnumeration)
{
    captures(12);
    const QImage page = built();
    EXPECT_EQ(sheet.Names().size(), 12);
    EXPECT_EQ(sheet.Names().first(), QStringLiteral("111111261215000000.bmp"));
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(near(page.pixel(tileProbe(page, k)), kColours[k])) << k;
    // Neither of the last two colours appears anywhere on the tiles.
    for (int k = 0; k < 10; ++k)
        for (int extra : {10, 11})
            EXPECT_FALSE(near(page.pixel(tileProbe(page, k)), kColours[extra], 10)) << k;
}

TEST_F(ContactSheetTest, NoCapturesGiveAWhitePageWithStampsAndCreditLines)
{
    const QImage page = built();
    ASSERT_EQ(page.size(), QSize(600, 1150));
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(near(page.pixel(tileProbe(page, k)), qRgb(255, 255, 255), 6)) << k;
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const QPoint logo = TContactSheet::LogoPosition(Kind::lkText, row);
        EXPECT_TRUE(anyPixel(page, QRect(logo, QSize(560, 55)), isRed));
        for (int column = 0; column < 2; ++column) {
            const QPoint credit = TContactSheet::CreditPosition(row, column);
            EXPECT_TRUE(anyPixel(page, QRect(credit, QSize(260, 16)), isGreyish)) << column;
        }
        // The stamps stay inside their band: nothing red just above the logo.
        EXPECT_FALSE(anyPixel(page, QRect(logo - QPoint(0, 40), QSize(560, 35)), isRed));
    }
    EXPECT_EQ(TContactSheet::CreditLine(),
              QStringLiteral("This tool is a thing of www.orlithtools.example."));
}

TEST_F(ContactSheetTest, BitmapLogoIsDrawnWithoutItsBottomLeftColour)
{
    captures(10);
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(qRgb(255, 0, 255)); // background, the bottom-left colour
    for (int y = 15; y < 35; ++y)
        for (int x = 30; x < 70; ++x)
            logo.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(logo.save(host("logo.bmp"), "BMP"));
    settings.LogoKind = Kind::lkBitmap;
    const QImage page = built();
    ASSERT_EQ(page.height(), 1125);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const QPoint at = TContactSheet::LogoPosition(Kind::lkBitmap, row);
        EXPECT_EQ(at, QPoint(20, row * 225));
        EXPECT_TRUE(near(page.pixel(at + QPoint(50, 25)), qRgb(0, 0, 255), 40));
        // Where the logo's background was, the tile beneath shows.
        EXPECT_TRUE(near(page.pixel(at + QPoint(10, 25)), kColours[row], 40));
        EXPECT_TRUE(near(page.pixel(at + QPoint(90, 45)), kColours[row], 40));
        EXPECT_FALSE(anyPixel(page, QRect(at, QSize(100, 50)),
                              [](QRgb p) { return near(p, qRgb(255, 0, 255), 60); }));
    }

    // Without a logo file the bitmap page simply has no logo.
    QFile::remove(host("logo.bmp"));
    const QImage bare = built();
    EXPECT_TRUE(near(bare.pixel(70, 25), kColours[0]));
}

TEST_F(ContactSheetTest, SwitchingLogoKindChangesThePageHeight)
{
    const struct {
        Kind kind;
        int height;
    } cases[] = {{Kind::lkText, 1150}, {Kind::lkBitmap, 1125}, {Kind::lkText, 1150}};
    for (const auto &c : cases) {
        settings.LogoKind = c.kind;
        EXPECT_EQ(built().height(), c.height);
    }
    EXPECT_EQ(TContactSheet::LogoKindOfIndex(1), Kind::lkText);
    EXPECT_EQ(TContactSheet::LogoKindOfIndex(0), Kind::lkBitmap);
    EXPECT_EQ(TContactSheet::LogoKindOfIndex(-1), Kind::lkBitmap);
}

TEST_F(ContactSheetTest, RebuildAfterDeletingCapturesShowsWhiteSlots)
{
    captures(10);
    built();
    for (const QString &name : sheet.Names().mid(3))
        ASSERT_TRUE(QFile::remove(host("dvdtmp/" + name)));
    const QImage page = built();
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(near(page.pixel(tileProbe(page, k)), k < 3 ? kColours[k] : qRgb(255, 255, 255)))
            << k;
}

TEST_F(ContactSheetTest, TilesAreDrawnAtTheCapturesOwnSizeWhenTheyFit)
{
    // 720 x 480 leaves 60 white rows below the tile; 720 x 540 fills it.
    capture("a.bmp", kColours[0], {720, 480});
    capture("c.bmp", kColours[2], {720, 540});
    built();
    const QImage &work = sheet.WorkPicture();
    ASSERT_EQ(work.size(), QSize(1440, 2700));
    EXPECT_EQ(work.pixel(360, 479), kColours[0]);
    EXPECT_EQ(work.pixel(360, 480), qRgb(255, 255, 255));
    EXPECT_EQ(work.pixel(360, 539), qRgb(255, 255, 255));
    EXPECT_EQ(work.pixel(0, 540), kColours[2]);
    EXPECT_EQ(work.pixel(719, 1079), kColours[2]);
    EXPECT_EQ(work.pixel(360, 1080), qRgb(255, 255, 255));
}

// PAL captures (720 x 576) are reduced to 675 x 540: the stripe in their
// bottom rows shows on every tile instead of lying under the tile below.
TEST_F(ContactSheetTest, PalCapturesKeepTheirBottomRows)
{
    const QRgb stripe = qRgb(0, 0, 0);
    for (int i = 9; i >= 0; --i) {
        QImage img(720, 576, QImage::Format_RGB32);
        img.fill(kColours[i == 6 ? 11 : i]);
        for (int y = 556; y < 576; ++y)
            for (int x = 0; x < 720; ++x)
                img.setPixel(x, y, stripe);
        ASSERT_TRUE(img.save(
            host(QStringLiteral("dvdtmp/111111261215%1.bmp").arg(i, 6, 10, QLatin1Char('0'))),
            "BMP"));
    }
    const QImage page = built();
    const QImage &work = sheet.WorkPicture();
    for (int k = 0; k < TContactSheet::SlotCount; ++k) {
        const QPoint at = TContactSheet::TilePosition(k);
        EXPECT_TRUE(near(work.pixel(at + QPoint(300, 535)), stripe, 8)) << k;
        EXPECT_TRUE(near(work.pixel(at + QPoint(300, 500)), kColours[k == 6 ? 11 : k], 8)) << k;
        EXPECT_EQ(work.pixel(at + QPoint(700, 300)), qRgb(255, 255, 255)) << k;
        // On the page the stripe is about 8 rows high at the tile's bottom.
        const QPoint bottom(at.x() * 600 / 1440 + 100, (at.y() + 532) * 1150 / 2700);
        EXPECT_TRUE(near(page.pixel(bottom), stripe, 40)) << k;
    }
}

TEST_F(ContactSheetTest, FailedBuildLeavesThePreviousSheetIntact)
{
    captures(2);
    built();
    const QByteArray before = testsupport::readFile(host("dvdimg.jpg"));
    ASSERT_FALSE(before.isEmpty());
    testsupport::writeFile(host("dvdtmp/zz.bmp"), "this is not a bitmap");
    try {
        sheet.Build(settings);
        FAIL() << "no exception";
    } catch (const TContactSheet::EContactSheetError &e) {
        EXPECT_TRUE(QString(e.what()).contains("zz.bmp")) << e.what();
    }
    EXPECT_EQ(testsupport::readFile(host("dvdimg.jpg")), before);
    EXPECT_EQ(QDir(host("")).entryList(QDir::Files), QStringList{"dvdimg.jpg"});

    // An unreadable logo bitmap ends a bitmap-logo build the same way.
    QFile::remove(host("dvdtmp/zz.bmp"));
    testsupport::writeFile(host("logo.bmp"), "nor is this");
    settings.LogoKind = Kind::lkBitmap;
    EXPECT_THROW(sheet.Build(settings), TContactSheet::EContactSheetError);
    EXPECT_EQ(testsupport::readFile(host("dvdimg.jpg")), before);

    // A sheet that cannot be written is reported with its path.
    settings.LogoKind = Kind::lkText;
    settings.OutputFile = QStringLiteral("C:\\qelm\\missing\\dvdimg.jpg");
    try {
        sheet.Build(settings);
        FAIL() << "no exception";
    } catch (const TContactSheet::EContactSheetError &e) {
        EXPECT_TRUE(QString(e.what()).contains("missing/dvdimg.jpg")) << e.what();
    }
}

// Captures of HD video (1920 x 1080) are reduced to 720 x 405 at their tile's
// top-left corner, so all ten show, each in its own slot.
TEST_F(ContactSheetTest, HdCapturesAreReducedIntoTheirOwnTiles)
{
    for (int i = 9; i >= 0; --i)
        capture(QStringLiteral("111111261215%1.bmp").arg(i, 6, 10, QLatin1Char('0')), kColours[i],
                {1920, 1080});
    const QImage page = built();
    const QImage &work = sheet.WorkPicture();
    const QRgb white = qRgb(255, 255, 255);
    for (int k = 0; k < TContactSheet::SlotCount; ++k) {
        const QPoint at = TContactSheet::TilePosition(k);
        EXPECT_TRUE(near(work.pixel(at), kColours[k], 2)) << k;
        EXPECT_TRUE(near(work.pixel(at + QPoint(719, 404)), kColours[k], 2)) << k;
        EXPECT_EQ(work.pixel(at + QPoint(360, 405)), white) << k;
        EXPECT_EQ(work.pixel(at + QPoint(360, 539)), white) << k;
        EXPECT_TRUE(near(page.pixel(tileProbe(page, k) - QPoint(0, 40)), kColours[k])) << k;
    }
}

// A capture the checked bitmap reader refuses ends the build with an error
// naming it and leaves the previous sheet: a truncated file, a header that
// claims more rows than the file holds, and a FIFO, which must not block.
TEST_F(ContactSheetTest, UnreadableCapturesFailTheBuildAndKeepTheOldSheet)
{
    captures(2);
    built();
    const QByteArray before = testsupport::readFile(host("dvdimg.jpg"));
    ASSERT_FALSE(before.isEmpty());
    const QByteArray bmp =
        platform::BmpEncoder::Encode(testsupport::solidImage(720, 540, QColor(kColours[3])));
    QByteArray taller = bmp;
    qToLittleEndian<qint32>(600, taller.data() + 22);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {{"truncated", bmp.left(bmp.size() / 2)}, {"taller than its rows", taller}};
    for (const auto &c : cases) {
        testsupport::writeFile(host("dvdtmp/zz.bmp"), c.bytes);
        try {
            sheet.Build(settings);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const TContactSheet::EContactSheetError &e) {
            EXPECT_TRUE(QString(e.what()).contains("zz.bmp")) << c.what << ": " << e.what();
        }
        EXPECT_EQ(testsupport::readFile(host("dvdimg.jpg")), before) << c.what;
        ASSERT_TRUE(QFile::remove(host("dvdtmp/zz.bmp")));
    }

    for (const char *fifo : {"dvdtmp/zz.bmp", "logo.bmp"}) {
        testsupport::makeFifo(host(fifo));
        settings.LogoKind = QByteArray(fifo) == "logo.bmp" ? Kind::lkBitmap : Kind::lkText;
        bool refused = false;
        EXPECT_TRUE(testsupport::endsWithin(1000, host(fifo), [&] {
            try {
                sheet.Build(settings);
            } catch (const TContactSheet::EContactSheetError &) {
                refused = true;
            }
        })) << fifo;
        EXPECT_TRUE(refused) << fifo;
        EXPECT_EQ(testsupport::readFile(host("dvdimg.jpg")), before) << fifo;
        ASSERT_TRUE(QFile::remove(host(fifo)));
    }
}
