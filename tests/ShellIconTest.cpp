/*
 * Checks that LoadIcon returns a picture of the requested size, taken from the file itself for
 * icon files and still visible for plain, damaged or missing paths. Each test writes its own files
 * to a temporary folder and inspects the pixels of the result.
 */
#include "platform/shellui/ShellIcon.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::LoadIcon;

namespace
{

// An icon file whose one picture is a red 16 x 16 square.
void writeIcoFile(const QString &path)
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImageWriter writer(path, "ico");
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on.
    ASSERT_TRUE(writer.write(red)) << writer.errorString().toStdString();
}

QRgb centre(const QImage &img)
{
    return img.pixel(img.width() / 2, img.height() / 2);
}

} // namespace

TEST(ShellIcon, IconFilesShowTheirOwnFirstPicture)
{
    QTemporaryDir dir;
    // The upper-case name checks that the extension's case does not matter. Both files hold the
    // same ICO data.
    for (const char *name : {"a.ico", "B.CUR"}) {
        const QString path = dir.filePath(name);
        writeIcoFile(path);
        const QImage icon = LoadIcon(path);
        // With no size given the result is 32 x 32, so the 16 x 16 picture has to be enlarged.
        ASSERT_EQ(icon.size(), QSize(32, 32)) << name;
        EXPECT_EQ(qRed(centre(icon)), 255) << name;
        EXPECT_EQ(qBlue(centre(icon)), 0) << name;
        EXPECT_EQ(LoadIcon(path, 0, 16).size(), QSize(16, 16));
    }
}

TEST(ShellIcon, EveryPathGetsAnIconOfTheAskedSize)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.ico");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an icon");
    f.close();
    const QString text = dir.filePath("notes.txt");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.close();
    for (const QString &path : {QStringLiteral("/"), dir.path(), text, broken,
                                dir.filePath("README"), dir.filePath("missing.xyz")}) {
        for (int size : {platform::LargeIconSize, platform::SmallIconSize}) {
            const QImage icon = LoadIcon(path, 0, size);
            EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
            // A fully transparent image would pass the size check, so one pixel with some alpha is
            // required; the loops stop there.
            bool anyOpaque = false;
            for (int y = 0; y < icon.height() && !anyOpaque; ++y)
                for (int x = 0; x < icon.width() && !anyOpaque; ++x)
                    anyOpaque = qAlpha(icon.pixel(x, y)) > 0;
            EXPECT_TRUE(anyOpaque) << "blank icon for " << path.toStdString();
        }
    }
    // A size of zero gives a null image, even for a file that exists.
    EXPECT_TRUE(LoadIcon(text, 0, 0).isNull());
}
