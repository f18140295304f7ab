// The panel on a screen scaled 2x: thumbnails, frames, captions and icons are
// drawn at device pixels, while the layout stays in logical pixels; moved to
// a screen of another scale, it follows at once.
#include "PanelTestSupport.h"
#include "platform/shellui/ShellIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Read by the application the shared main makes, after this is set: Qt's
// offscreen platform with two screens, the first at 1x and the second at 2x
// (so 2x and 4x under the factor of 2).
const bool ScaledScreen = qputenv("QT_SCALE_FACTOR", "2") &&
                          qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VOSTREL_TEST_DATA
                                                     "/two-scaled-screens.json");

// A w x h BMP file of 1-pixel black and white squares.
void writeCheckerboard(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    ASSERT_TRUE(image.save(path, "BMP"));
}

// A file of no picture kind: its cell shows its icon.
void writeIconFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, '\x01'));
}

// Whether some row of `rect` differs from the row below it: a picture drawn
// at half the resolution and doubled has its rows in equal pairs.
bool rowsDiffer(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y < rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != image.pixel(x, y + 1))
                return true;
    return false;
}

// Every sampled pixel of `device` (a rectangle of the off-screen picture) is
// black next to white: a 1-pixel checkerboard shown pixel for pixel.
void expectCheckerboard(const QImage &offscreen, const QRect &device)
{
    int checked = 0;
    for (int y = device.top(); y < device.bottom(); y += 7)
        for (int x = device.left(); x < device.right(); x += 5) {
            const int a = qGray(offscreen.pixel(x, y)), b = qGray(offscreen.pixel(x + 1, y));
            ASSERT_TRUE((a < 40 && b > 215) || (a > 215 && b < 40)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 100);
}

// `icon` over a square of `background`, as an icon cell shows it.
QImage overBackground(const QImage &icon, const QColor &background)
{
    QImage out(icon.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter painter(&out);
    painter.drawImage(0, 0, icon);
    return out;
}

// The largest difference of a colour channel between `a` and the same-sized
// rectangle of `b` at `at`.
int largestDifference(const QImage &a, const QImage &b, QPoint at = {})
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(at.x() + x, at.y() + y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

class ScaledPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScaledScreen);
        ASSERT_TRUE(dir.isValid());
        applyCaptureSettings(panel);
        setClientSize(panel, 4 * 78 + 10, 2 * (59 + lineHeight(panel) + 2) + 5);
    }
    void TearDown() override { latch.Release(); }

    void Show()
    {
        panel.SetFolder(dir.path());
        panel.show();
        ASSERT_TRUE(waitForIdle(panel));
        ASSERT_EQ(panel.Scale(), 2.0);
    }
    // The device rectangle of the picture of `index` (of `size` logical pixels,
    // centred in its image area) at the panel's scale.
    QRect PictureRect(int index, QSize size) const
    {
        const QRect area = panel.Grid().ImageArea(panel.Grid().VisibleSlot(index));
        const QPoint at = area.topLeft() + QPoint((area.width() - size.width()) / 2,
                                                  (area.height() - size.height()) / 2);
        const double scale = panel.Scale();
        return QRect((QPointF(at) * scale).toPoint(), (QSizeF(size) * scale).toSize());
    }
    const imgshare::TPanelItem &Item(const QString &name) const
    {
        return *panel.Items()[indexOfName(panel, name)];
    }
    QImage Offscreen() const
    {
        return panel.OffscreenBitmap().convertToFormat(QImage::Format_RGB32);
    }
    QColor Background() { return platform::ToQColor(panel.ViewImage().ImgUtil().BKColor()); }
    // The largest colour difference between the icon cell of `name` and the
    // desktop's icon of its file drawn at the device's size.
    int IconCellDifference(const QString &name)
    {
        const int pixels = int(32 * panel.Scale());
        const QImage sharp =
            overBackground(platform::LoadIcon(dir.filePath(name), 0, pixels), Background());
        const QRect device = PictureRect(indexOfName(panel, name), QSize(32, 32));
        return largestDifference(sharp, Offscreen(), device.topLeft());
    }

    QTemporaryDir dir;
    // Outlives the panel, whose worker may still be in its loader.
    RenderLatch latch;
    imgpanel::TImgPanel panel;
};

} // namespace

TEST_F(ScaledPanelTest, ThumbnailAndCaptionAreDrawnAtDevicePixels)
{
    writeCheckerboard(dir.filePath("check.bmp"), 140, 102);
    Show();
    // The layout in logical pixels, as at 1x.
    EXPECT_EQ(panel.Columns(), 4);
    EXPECT_EQ(panel.Rows(), 2);
    const QImage &offscreen = panel.OffscreenBitmap();
    EXPECT_EQ(offscreen.size(), panel.Client()->size() * 2);
    ASSERT_EQ(panel.Items().Count(), 1);
    ASSERT_TRUE(panel.Items()[0]->ThumbnailDone());
    // The 140 x 102 checkerboard fills the 70 x 51 box at 2x: every pixel of
    // it is on the screen, black next to white, never grey.
    const QRect area = panel.Grid().ImageArea(0);
    const QRect device(area.topLeft() * 2, area.size() * 2);
    expectCheckerboard(offscreen, device);
    // The caption's text at the device's resolution.
    const QRect band = panel.Grid().CaptionBand(0);
    EXPECT_TRUE(rowsDiffer(offscreen, QRect(band.topLeft() * 2, band.size() * 2)));
    // The screen shows the off-screen picture pixel for pixel.
    const QImage shown = panel.Client()->grab().toImage();
    ASSERT_EQ(shown.size(), offscreen.size());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32).pixel(device.center()),
              offscreen.convertToFormat(QImage::Format_RGB32).pixel(device.center()));
}

TEST_F(ScaledPanelTest, IconIsDrawnFromAnIconOfTheDeviceSize)
{
    const QString path = dir.filePath("data.bin");
    writeIconFile(path);
    Show();
    ASSERT_EQ(panel.Items().Count(), 1);
    const imgshare::TPanelItem &item = Item("data.bin");
    ASSERT_FALSE(item.ThumbnailDone());
    // The icon picture has the device's pixels: 64 x 64 for a 32-pixel icon.
    EXPECT_EQ(item.Bitmap().size(), QSize(64, 64));
    EXPECT_EQ(item.Bitmap().deviceIndependentSize(), QSizeF(32, 32));
    // The cell shows the icon as the desktop draws it at 64 pixels, pixel for
    // pixel, not the 32-pixel icon enlarged (which differs from it).
    const QImage sharp = overBackground(platform::LoadIcon(path, 0, 64), Background());
    const QImage enlarged = overBackground(platform::LoadIcon(path, 0, 32), Background())
                                .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(sharp.size(), QSize(64, 64));
    if (largestDifference(sharp, enlarged) < 32)
        GTEST_SKIP() << "the desktop's icon has no more detail at 64 pixels than at 32";
    EXPECT_LE(IconCellDifference("data.bin"), 2);
}

TEST_F(ScaledPanelTest, MovingToAScreenOfAnotherScaleDrawsAtItsScaleAtOnce)
{
    // The screen of the double scale (the panel opens on the other one).
    QScreen *doubled = nullptr;
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == 4.0)
            doubled = screen;
    ASSERT_NE(doubled, nullptr);
    // 280 x 204: the 70 x 51 box at 4x, so the second screen shows every pixel.
    writeCheckerboard(dir.filePath("check.bmp"), 280, 204);
    writeIconFile(dir.filePath("data.bin"));
    panel.ThumbnailWorkers().SetLoadFunction(latch.Loader());
    latch.Release();
    Show();
    ASSERT_EQ(panel.Items().Count(), 2);
    ASSERT_EQ(Item("check.bmp").Bitmap().size(), QSize(140, 102));
    ASSERT_EQ(Item("data.bin").Bitmap().size(), QSize(64, 64));
    const QSize client = panel.Client()->size();
    latch.Reset();

    // Moved to the screen of twice the scale, with no resize: the off-screen
    // picture is made at the new scale at once, and the thumbnail is rendered
    // again for it; the old one stays on the screen meanwhile.
    panel.windowHandle()->setScreen(doubled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Scale() == 4.0; }, 5000));
    EXPECT_EQ(panel.Client()->size(), client);
    EXPECT_EQ(panel.OffscreenBitmap().size(), client * 4);
    ASSERT_TRUE(latch.WaitEntered(1));
    EXPECT_FALSE(Item("check.bmp").ThumbnailDone());
    const QRect oldCheck = PictureRect(indexOfName(panel, "check.bmp"), QSize(70, 51));
    EXPECT_NE(Offscreen().pixel(oldCheck.center()), qRgb(255, 255, 255));

    latch.Release();
    ASSERT_TRUE(waitForIdle(panel));
    const imgshare::TPanelItem &check = Item("check.bmp");
    ASSERT_TRUE(check.ThumbnailDone());
    EXPECT_EQ(check.Bitmap().size(), QSize(280, 204));
    expectCheckerboard(panel.OffscreenBitmap(),
                       PictureRect(indexOfName(panel, "check.bmp"), QSize(70, 51)));
    // The icon too, from the desktop's icon of 128 pixels.
    EXPECT_EQ(Item("data.bin").Bitmap().size(), QSize(128, 128));
    EXPECT_LE(IconCellDifference("data.bin"), 2);
    // The layout stays in logical pixels.
    EXPECT_EQ(panel.Columns(), 4);
    EXPECT_EQ(panel.Rows(), 2);
}
