// The panel on a screen scaled 2x: thumbnails, frames and captions are drawn
// at device pixels, while the layout stays in logical pixels.
#include "PanelTestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Read by the application the shared main makes, after this is set.
const bool ScaledScreen = qputenv("QT_SCALE_FACTOR", "2");

// A w x h BMP file of 1-pixel black and white squares.
void writeCheckerboard(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    ASSERT_TRUE(image.save(path, "BMP"));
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

} // namespace

TEST(ScaledPanelTest, ThumbnailAndCaptionAreDrawnAtDevicePixels)
{
    ASSERT_TRUE(ScaledScreen);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeCheckerboard(dir.filePath("check.bmp"), 140, 102);
    imgpanel::TImgPanel panel;
    applyCaptureSettings(panel);
    setClientSize(panel, 4 * 78 + 10, 2 * (59 + lineHeight(panel) + 2) + 5);
    panel.SetFolder(dir.path());
    panel.show();
    ASSERT_TRUE(waitForIdle(panel));
    ASSERT_EQ(panel.Scale(), 2.0);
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
    int checked = 0;
    for (int y = device.top(); y < device.bottom(); y += 7)
        for (int x = device.left(); x < device.right(); x += 5) {
            const int a = qGray(offscreen.pixel(x, y)), b = qGray(offscreen.pixel(x + 1, y));
            ASSERT_TRUE((a < 40 && b > 215) || (a > 215 && b < 40)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 100);
    // The caption's text at the device's resolution.
    const QRect band = panel.Grid().CaptionBand(0);
    EXPECT_TRUE(rowsDiffer(offscreen, QRect(band.topLeft() * 2, band.size() * 2)));
    // The screen shows the off-screen picture pixel for pixel.
    const QImage shown = panel.Client()->grab().toImage();
    ASSERT_EQ(shown.size(), offscreen.size());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32).pixel(device.center()),
              offscreen.convertToFormat(QImage::Format_RGB32).pixel(device.center()));
}
