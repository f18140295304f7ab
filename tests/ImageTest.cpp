// The picture control loading files: JPEG pictures at full size through our
// decoder, by extension or by content, and the error texts for files that
// cannot be decoded (the control then keeps its old picture).
#include "platform/widgets/Image.h"
#include "TestSupport.h"
#include "platform/jpeg/JpegEncoder.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

class ImageTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QByteArray jpeg = platform::JpegEncoder(90).encode(testsupport::solidImage(64, 48, Qt::blue));

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, bytes);
        return path;
    }
};

TEST_F(ImageTest, LoadsJpegAtFullSizeByExtensionOrContent)
{
    for (const QString name : {"sheet.jpg", "sheet.JPEG", "sheet.dat"}) {
        SCOPED_TRACE(name.toStdString());
        platform::TImage image;
        image.LoadFromFile(write(name, jpeg));
        ASSERT_EQ(image.Picture().size(), QSize(64, 48));
        const QColor centre = image.Picture().pixelColor(32, 24);
        EXPECT_LT(centre.red(), 16);
        EXPECT_GT(centre.blue(), 240);
        EXPECT_EQ(image.PictureData(), jpeg);
    }
}

TEST_F(ImageTest, UndecodableFileKeepsTheOldPictureAndSaysWhy)
{
    QByteArray damaged = jpeg;
    damaged.replace(damaged.indexOf("\xFF\xDA"), 2, "\xFF\x00"); // no scan left
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(testsupport::solidImage(8, 8, Qt::red).save(&buffer, "BMP"));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *text; // %1 stands for the path
    } cases[] = {
        {"damaged.jpg", damaged, "JPEG image is not valid (%1)."},
        {"header-only.jpg", jpeg.left(jpeg.indexOf("\xFF\xDA")), "JPEG image is not valid (%1)."},
        // Refused, not shown with a made-up grey end.
        {"truncated.jpg", jpeg.left(jpeg.size() - 8), "JPEG image is not valid (%1)."},
        {"bitmap.jpg", bmp, "JPEG image is not valid (%1)."},
        {"damaged.dat", damaged, "Cannot read the picture \"%1\": "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::TImage image;
        image.LoadFromFile(write("good.jpg", jpeg));
        const QString path = write(c.name, c.bytes);
        try {
            image.LoadFromFile(path);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.text).arg(path)))
                << e.what();
        }
        EXPECT_EQ(image.Picture().size(), QSize(64, 48));
        EXPECT_EQ(image.PictureData(), jpeg);
    }
}

} // namespace

// Previews and the logo dialog read bitmaps through the checked bitmap reader
// (a top-down file shows upright) and never open a FIFO named like a picture.
TEST_F(ImageTest, BitmapsUseTheCheckedReaderAndFifosAreRefusedAtOnce)
{
    platform::TImage image;
    image.LoadFromFile(testsupport::dataPath("bmpsuite/g/pal8topdown.bmp"));
    const QImage reference(testsupport::dataPath("bmpsuite/ref/pal8.png"));
    ASSERT_EQ(image.Picture().size(), reference.size());
    EXPECT_EQ(image.Picture().pixel(0, 0), reference.pixel(0, 0));
    EXPECT_EQ(image.Picture().pixel(126, 63), reference.pixel(126, 63));

    for (const char *name : {"fifo.bmp", "fifo.jpg"}) {
        const QString fifo = dir.filePath(name);
        testsupport::makeFifo(fifo);
        bool refused = false;
        EXPECT_TRUE(testsupport::endsWithin(1000, fifo, [&] {
            try {
                QByteArray bytes;
                platform::TImage::ReadPicture(fifo, bytes);
            } catch (const std::runtime_error &) {
                refused = true;
            }
        })) << name;
        EXPECT_TRUE(refused) << name;
    }
}
