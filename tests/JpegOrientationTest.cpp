// EXIF orientation on every JPEG path of the loader: camera-size photos
// decoded reduced, pictures of exactly the box, full-size loads, and the
// entries written to the desktop's shared thumbnail cache. The photos are
// JFIF files whose EXIF block exiftool adds (after the JFIF segment), in both
// byte orders, for all eight orientations.
#include "TestSupport.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/SharedThumbCache.h"
#include "platform/jpeg/ExifOrientation.h"
#include "platform/jpeg/JpegDecoder.h"
#include "platform/jpeg/JpegEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

using namespace imgutils;

namespace
{

enum TCorner { TopLeft, TopRight, BottomRight, BottomLeft, NoCorner };

// A picture of `size` whose top-left quarter is red and the rest grey: where
// the red corner lands tells how the picture was turned.
QImage markedPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(128, 128, 128));
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::red);
    return image;
}

// The one corner of `image` that is red; NoCorner when none or several are.
TCorner redCorner(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const QPoint points[] = {
        {w / 8, h / 8}, {w * 7 / 8, h / 8}, {w * 7 / 8, h * 7 / 8}, {w / 8, h * 7 / 8}};
    TCorner found = NoCorner;
    for (int i = 0; i < 4; ++i) {
        const QColor c = image.pixelColor(points[i]);
        if (c.red() - c.blue() > 80) {
            if (found != NoCorner)
                return NoCorner;
            found = TCorner(i);
        }
    }
    return found;
}

// Where the stored picture's top-left corner is shown under each orientation.
constexpr TCorner ShownCorner[9] = {NoCorner, TopLeft,  TopRight,    BottomRight, BottomLeft,
                                    TopLeft,  TopRight, BottomRight, BottomLeft};

// Files of each size, orientation and byte order, made once for all tests.
class JpegOrientation : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        Folder = new QTemporaryDir;
        ASSERT_TRUE(Folder->isValid());
        QStringList args;
        for (const QSize size : {CameraSize, SmallSize}) {
            const QString base = Folder->filePath(SizeName(size) + QStringLiteral(".jpg"));
            testsupport::writeFile(base, platform::JpegEncoder(90).encode(markedPicture(size)));
            for (int orientation = 1; orientation <= 8; ++orientation)
                for (const char *order : {"II", "MM"})
                    args << QStringLiteral("-n")
                         << QStringLiteral("-Orientation=%1").arg(orientation)
                         << QStringLiteral("-ExifByteOrder=%1").arg(QLatin1String(order))
                         << QStringLiteral("-o") << Path(size, orientation, order) << base
                         << QStringLiteral("-execute");
        }
        // One exiftool process writes them all (its arguments from a file).
        const QString argFile = Folder->filePath(QStringLiteral("args"));
        testsupport::writeFile(argFile, args.join(QLatin1Char('\n')).toUtf8());
        QProcess exiftool;
        exiftool.start(QStringLiteral("exiftool"),
                       {QStringLiteral("-q"), QStringLiteral("-@"), argFile});
        ASSERT_TRUE(exiftool.waitForFinished(120000)) << "exiftool (libimage-exiftool-perl)";
        ASSERT_EQ(exiftool.exitCode(), 0) << exiftool.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete Folder;
        Folder = nullptr;
    }

    static QString SizeName(QSize size)
    {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
    static QString Path(QSize size, int orientation, const char *order)
    {
        return Folder->filePath(
            QStringLiteral("%1-o%2-%3.jpg").arg(SizeName(size)).arg(orientation).arg(order));
    }

    static constexpr QSize CameraSize{4000, 3000};
    static constexpr QSize SmallSize{80, 60};
    static inline QTemporaryDir *Folder = nullptr;
    TImgUtil util;
};

// The files are as the tools wrote them: the EXIF block stands after the
// JFIF segment, in the byte order asked for, and the decoder reads its tag.
TEST_F(JpegOrientation, TheFixturesCarryTheirTagAfterTheJfifSegment)
{
    for (const char *order : {"II", "MM"}) {
        const QByteArray bytes = testsupport::readFile(Path(CameraSize, 6, order));
        ASSERT_GT(bytes.size(), 40);
        EXPECT_EQ(bytes.mid(2, 2), QByteArray("\xff\xe0", 2)) << order;
        const qsizetype app1 = 4 + ((uchar(bytes[4]) << 8) | uchar(bytes[5]));
        EXPECT_EQ(bytes.mid(app1, 2), QByteArray("\xff\xe1", 2)) << order;
        EXPECT_EQ(bytes.mid(app1 + 10, 2), QByteArray(order)) << order;
        for (int orientation = 1; orientation <= 8; ++orientation)
            EXPECT_EQ(
                platform::JpegDecoder::FromFile(Path(CameraSize, orientation, order)).Orientation(),
                orientation)
                << order << orientation;
    }
}

// EXIF blocks that are damaged or lie state no orientation: read as 1,
// never past their end.
TEST(ExifOrientation, DamagedBlocksReadAsUpright)
{
    // "Exif\0\0", a little-endian TIFF header, one IFD entry: orientation 6.
    const QByteArray good = QByteArray("Exif\0\0II*\0\x08\0\0\0\x01\0"
                                       "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0",
                                       6 + 8 + 2 + 12);
    const auto read = [](const QByteArray &block) {
        // A copy of exactly the block's size, so that ASan sees any read past it.
        std::vector<unsigned char> bytes(block.begin(), block.end());
        return platform::ExifOrientationOf(bytes.data(), bytes.size());
    };
    ASSERT_EQ(read(good), 6);
    const auto changed = [&](int at, const QByteArray &bytes, QByteArray block = {}) {
        if (block.isEmpty())
            block = good;
        block.replace(at, bytes.size(), bytes);
        return block;
    };
    const struct {
        const char *what;
        QByteArray block;
    } cases[] = {
        {"cut inside the entry", good.left(good.size() - 3)},
        {"cut inside the header", good.left(10)},
        {"no EXIF name", changed(0, "Exiv")},
        {"unknown byte order", changed(6, "IM")},
        {"IFD past the end", changed(10, QByteArray("\xff\0\0\0", 4))},
        // The first entry is another tag; the second would lie past the end.
        {"entries past the end", changed(16, QByteArray("\0\x01", 2), changed(14, "\x02"))},
        {"a LONG, not a SHORT", changed(18, QByteArray("\x04\0", 2))},
        {"value out of range", changed(24, QByteArray("\x09\0", 2))},
        {"value zero", changed(24, QByteArray("\0\0", 2))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.block), 1) << c.what;
}

// Each path of the loader, for all eight orientations in both byte orders:
// the picture is upright (its size and where the marked corner lands), and
// the size reported is the upright one.
TEST_F(JpegOrientation, EveryLoadPathShowsThePictureUpright)
{
    const struct {
        const char *path;
        QSize stored;
        TGetType mode;
        QSize box;
    } paths[] = {
        // Decoded at 1/8 of its size, then reduced to the box.
        {"camera photo, reduced", CameraSize, igtPreview, {160, 120}},
        // The picture covers the box exactly once turned: used as decoded.
        {"picture of the box", SmallSize, igtPreview, {60, 80}},
        {"full size", SmallSize, igtNormal, {10, 10}},
    };
    for (const auto &p : paths) {
        util.SetGetType(p.mode);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (const char *order : {"II", "MM"}) {
                SCOPED_TRACE(testing::Message()
                             << p.path << ", orientation " << orientation << ", " << order);
                ASSERT_EQ(util.LoadImage(Path(p.stored, orientation, order), p.box.width(),
                                         p.box.height()),
                          0);
                const bool transposed = orientation >= 5;
                const QSize upright = transposed ? p.stored.transposed() : p.stored;
                EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()), upright);
                const QSize shown = util.Bitmap().size();
                EXPECT_EQ(shown.width() > shown.height(), upright.width() > upright.height())
                    << shown.width() << "x" << shown.height();
                if (p.mode == igtNormal) {
                    EXPECT_EQ(shown, upright);
                } else if (p.stored == SmallSize && transposed) {
                    EXPECT_EQ(shown, p.box);
                }
                EXPECT_EQ(redCorner(util.Bitmap()), ShownCorner[orientation]);
            }
        }
    }
}

class JpegOrientationShared : public JpegOrientation
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(cacheHome.isValid());
        cache = std::make_shared<TSharedThumbCache>(cacheHome.filePath("thumbnails"), "vostrel",
                                                    "1.0", QStringList{});
        util.SetSharedCache(cache);
        util.SetIconFallback(false);
    }
    QString EntryOf(const QString &path) const
    {
        return cache->EntryPath(TSharedThumbCache::Describe(path).Uri, 128);
    }
    // The inode and change time of the entry: a rewrite renames a new file
    // into place.
    static std::pair<ino_t, long> Identity(const QString &entry)
    {
        struct stat st {
        };
        if (::stat(QFile::encodeName(entry).constData(), &st) != 0)
            return {0, 0};
        return {st.st_ino, st.st_ctim.tv_nsec};
    }

    QTemporaryDir cacheHome;
    std::shared_ptr<TSharedThumbCache> cache;
};

// Entries are written upright, as the desktop's other writers write them, so
// that every program reading the cache shows the photo upright.
TEST_F(JpegOrientationShared, EntriesAreStoredUpright)
{
    for (const char *order : {"II", "MM"}) {
        for (int orientation : {3, 6, 7, 8}) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", " << order);
            const QString photo = Path(CameraSize, orientation, order);
            ASSERT_EQ(util.LoadImage(photo, 70, 51), 0);
            QImage entry(EntryOf(photo));
            ASSERT_FALSE(entry.isNull());
            EXPECT_EQ(entry.size(), orientation >= 5 ? QSize(96, 128) : QSize(128, 96));
            EXPECT_EQ(redCorner(entry), ShownCorner[orientation]);
            EXPECT_EQ(entry.text("Thumb::Image::Width").toInt(), orientation >= 5 ? 3000 : 4000);
        }
    }
}

// An entry an earlier vostrel wrote (sideways) is rendered again and
// replaced, once; entries of other programs are used as they are.
TEST_F(JpegOrientationShared, EarlierEntriesOfOursAreReplacedOnce)
{
    const QString photo = Path(CameraSize, 6, "MM");
    const TSharedThumbCache::TSource source = TSharedThumbCache::Describe(photo);
    const auto plant = [&](const QImage &picture, const QString &software) {
        QImage entry = picture;
        entry.setText("Thumb::URI", QString::fromLatin1(source.Uri));
        entry.setText("Thumb::MTime", QString::number(source.MTime));
        entry.setText("Thumb::Size", QString::number(source.Size));
        entry.setText("Software", software);
        QDir().mkpath(QFileInfo(EntryOf(photo)).path());
        ASSERT_TRUE(entry.save(EntryOf(photo), "PNG"));
    };

    // As an earlier vostrel stored it: the photo as stored, sideways.
    plant(markedPicture({128, 96}), QStringLiteral("vostrel 1.0.0"));
    ASSERT_EQ(util.LoadImage(photo, 70, 51), 0);
    EXPECT_EQ(redCorner(util.Bitmap()), TopRight);
    EXPECT_LT(util.Bitmap().width(), util.Bitmap().height());
    const QImage replaced(EntryOf(photo));
    EXPECT_EQ(replaced.size(), QSize(96, 128));
    EXPECT_EQ(redCorner(replaced), TopRight);

    // The replacement is used from then on: not written again.
    const auto identity = Identity(EntryOf(photo));
    ASSERT_EQ(util.LoadImage(photo, 70, 51), 0);
    EXPECT_EQ(Identity(EntryOf(photo)), identity);

    // Another program's entry is taken as it is (here one marked green).
    plant(testsupport::solidImage(96, 128, Qt::green), QStringLiteral("GNOME::ThumbnailFactory"));
    ASSERT_EQ(util.LoadImage(photo, 70, 51), 0);
    const QColor centre =
        util.Bitmap().pixelColor(util.Bitmap().width() / 2, util.Bitmap().height() / 2);
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 50);
}

} // namespace
