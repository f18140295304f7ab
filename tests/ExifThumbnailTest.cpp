// Camera photos drawn from the thumbnail in their EXIF block: used when it
// covers the box at the picture's aspect, turned by the picture's orientation
// in both byte orders; the picture itself for a larger box, a letterboxed
// thumbnail or with the option off; shared-cache entries still decoded from
// the picture at their standard size. The thumbnails and tags are written by
// exiftool, as cameras' files carry them.
#include "TestSupport.h"
#include "imgutils/DeferredWrites.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/SharedThumbCache.h"
#include "platform/jpeg/ExifData.h"
#include "platform/jpeg/JpegEncoder.h"

#include <QDateTime>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace imgutils;
using testsupport::solidImage;

namespace
{

// The thumbnail: its top-left quarter red, the rest green; the pictures are blue.
QImage markedThumbnail(QSize size)
{
    QImage image = solidImage(size.width(), size.height(), QColor(0, 160, 0));
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::red);
    return image;
}

enum TLook { TopLeftRed, TopRightRed, BottomLeftRed, BottomRightRed, Picture, Other };

TLook lookOf(const QImage &image)
{
    const auto red = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 150 && c.green() < 100 && c.blue() < 100;
    };
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    if (middle.blue() > 150 && middle.red() < 100 && middle.green() < 100)
        return Picture;
    const int w = image.width() - 1, h = image.height() - 1;
    const bool corners[] = {red(2, 2), red(w - 2, 2), red(2, h - 2), red(w - 2, h - 2)};
    if (std::count(std::begin(corners), std::end(corners), true) != 1)
        return Other;
    return TLook(std::find(std::begin(corners), std::end(corners), true) - std::begin(corners));
}

class ExifThumbnail : public ::testing::Test
{
public:
    // Each photo: `picture` in size, the thumbnail `thumbnail` in size, an
    // orientation and a byte order.
    static void SetUpTestSuite()
    {
        Folder = new QTemporaryDir;
        ASSERT_TRUE(Folder->isValid());
        const QString thumb43 = Folder->filePath("thumb43.jpg");
        testsupport::writeFile(thumb43,
                               platform::JpegEncoder(90).encode(markedThumbnail({160, 120})));
        const QString photo43 = Folder->filePath("photo43.jpg");
        testsupport::writeFile(photo43,
                               platform::JpegEncoder(90).encode(solidImage(4000, 3000, Qt::blue)));
        const QString photo32 = Folder->filePath("photo32.jpg");
        testsupport::writeFile(photo32,
                               platform::JpegEncoder(90).encode(solidImage(4500, 3000, Qt::blue)));
        QStringList args;
        const auto add = [&](const QString &out, const QString &photo, int orientation,
                             const char *order) {
            args << "-n" << QStringLiteral("-Orientation=%1").arg(orientation)
                 << QStringLiteral("-ExifByteOrder=%1").arg(QLatin1String(order))
                 << "-DateTimeOriginal=2021:07:14 16:05:09"
                 << "-ThumbnailImage<=" + thumb43 << "-o" << Folder->filePath(out) << photo
                 << "-execute";
        };
        for (int orientation : {1, 3, 6, 8})
            for (const char *order : {"II", "MM"})
                add(Name(orientation, order), photo43, orientation, order);
        // A 3:2 photo with the 4:3 thumbnail cameras letterbox.
        add("letterboxed.jpg", photo32, 1, "II");
        const QString argFile = Folder->filePath("args");
        testsupport::writeFile(argFile, args.join('\n').toUtf8());
        QProcess exiftool;
        exiftool.start("exiftool", {"-q", "-@", argFile});
        ASSERT_TRUE(exiftool.waitForFinished(120000)) << "exiftool (libimage-exiftool-perl)";
        ASSERT_EQ(exiftool.exitCode(), 0) << exiftool.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete Folder;
        Folder = nullptr;
    }
    static QString Name(int orientation, const char *order)
    {
        return QStringLiteral("o%1-%2.jpg").arg(orientation).arg(QLatin1String(order));
    }
    static QString Path(const QString &name) { return Folder->filePath(name); }

    static inline QTemporaryDir *Folder = nullptr;
};

} // namespace

// What exiftool wrote is read from the file's first 64 KiB: the thumbnail's
// place, the date taken and the orientation.
TEST_F(ExifThumbnail, TheBlockIsReadFromTheFilesStart)
{
    for (const char *order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        const platform::TExifData exif = platform::TExifData::FromJpegFile(Path(Name(6, order)));
        EXPECT_EQ(exif.orientation, 6);
        ASSERT_TRUE(exif.takenMs.has_value());
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(*exif.takenMs),
                  QDateTime(QDate(2021, 7, 14), QTime(16, 5, 9)));
        ASSERT_TRUE(exif.thumbnailOffset.has_value());
        const QByteArray file = testsupport::readFile(Path(Name(6, order)));
        EXPECT_EQ(file.mid(*exif.thumbnailOffset, exif.thumbnailLength),
                  testsupport::readFile(Path("thumb43.jpg")));
    }
    EXPECT_FALSE(platform::TExifData::FromJpegFile(Path("photo43.jpg")).takenMs.has_value());
}

TEST_F(ExifThumbnail, ACoveringThumbnailIsDrawnTurnedByThePicturesTag)
{
    const struct {
        QString name;
        int box;
        bool option;
        TLook look;
    } cases[] = {
        {Name(1, "II"), 94, true, TopLeftRed},
        {Name(1, "MM"), 128, true, TopLeftRed},
        {Name(3, "II"), 94, true, BottomRightRed},
        {Name(3, "MM"), 94, true, BottomRightRed},
        {Name(6, "II"), 94, true, TopRightRed},
        {Name(6, "MM"), 94, true, TopRightRed},
        {Name(8, "II"), 94, true, BottomLeftRed},
        {Name(8, "MM"), 94, true, BottomLeftRed},
        // Larger than the thumbnail: the picture itself.
        {Name(1, "II"), 192, true, Picture},
        {Name(6, "MM"), 170, true, Picture},
        {"letterboxed.jpg", 94, true, Picture},
        {Name(6, "II"), 94, false, Picture},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name.toStdString() << " in " << c.box);
        TImgUtil util;
        util.SetIconFallback(false);
        util.SetEmbeddedThumbnails(c.option);
        ASSERT_EQ(util.LoadImage(Path(c.name), c.box, c.box), 0);
        const bool upright = c.name.startsWith("o6") || c.name.startsWith("o8");
        const QSize source = c.name.startsWith("letter") ? QSize(4500, 3000) : QSize(4000, 3000);
        EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()),
                  upright ? source.transposed() : source);
        EXPECT_EQ(util.Bitmap().size(),
                  TImgUtil::FitInside(util.SourceWidth(), util.SourceHeight(), c.box, c.box));
        EXPECT_EQ(lookOf(util.Bitmap()), c.look);
    }
}

// The cell comes from the thumbnail; the shared entry, written when the
// deferred writes run, is the picture decoded at the standard size.
TEST_F(ExifThumbnail, SharedEntriesAreDecodedFromThePicture)
{
    QTemporaryDir cacheHome;
    ASSERT_TRUE(cacheHome.isValid());
    const auto cache = std::make_shared<TSharedThumbCache>(cacheHome.filePath("thumbnails"),
                                                           "vostrel", "1.0", QStringList{});
    const QString photo = Path(Name(6, "MM"));
    {
        TImgUtil util;
        util.SetIconFallback(false);
        util.SetEmbeddedThumbnails(true);
        util.SetSharedCache(cache);
        util.SetDeferredWrites(std::make_shared<TDeferredWrites>());
        ASSERT_EQ(util.LoadImage(photo, 94, 94), 0);
        EXPECT_EQ(lookOf(util.Bitmap()), TopRightRed);
    } // the deferred writes run before their writer goes
    QImage entry(cache->EntryPath(TSharedThumbCache::Describe(photo).Uri, 128));
    ASSERT_FALSE(entry.isNull());
    EXPECT_EQ(entry.size(), QSize(96, 128));
    EXPECT_EQ(lookOf(entry), Picture);
}
