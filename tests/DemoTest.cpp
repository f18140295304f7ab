// The headless demo end to end: a generated clip opened, ten captures taken at
// spread positions, and the contact sheet built from them.
#include "TestSupport.h"
#include "demo/TDemo.h"
#include "support/SampleVideo.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Demo, CapturesTenSpreadFramesAndBuildsTheSheet)
{
    QTemporaryDir root;
    QTemporaryDir work;
    qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());
    QString printed;
    QTextStream out(&printed);
    const demo::TDemo::TResult result = demo::TDemo::Run(work.path(), out);
    qunsetenv("VOSTREL_DRIVE_C");

    ASSERT_EQ(result.Captures.size(), 10);
    QSet<int> barPositions;
    for (const QString &path : result.Captures) {
        const QImage frame(path, "BMP");
        ASSERT_EQ(frame.size(), QSize(720, 480)) << path.toStdString();
        EXPECT_TRUE(printed.contains(path));
        // The white bar in the middle band moves through the clip: find its left edge.
        for (int x = 0; x < frame.width(); ++x)
            if (qGray(frame.pixel(x, frame.height() / 2)) > 230) {
                barPositions.insert(x / 8);
                break;
            }
    }
    EXPECT_GE(barPositions.size(), 8) << "captures should show different moments of the clip";
    const QImage sheet(result.Sheet, "JPEG");
    EXPECT_EQ(sheet.size(), QSize(600, 1150));
    EXPECT_TRUE(printed.contains(result.Sheet));
    EXPECT_TRUE(
        printed.contains(QStringLiteral("thumbnails: 上記キャプチャーは、10 個あります。")));
}
