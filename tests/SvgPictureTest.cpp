// SVG drawings as the desktop draws them: CSS colour forms (hsl(), colours
// from a style sheet) in their colours, sizes from the view box when the
// drawing states none, through the loader that checks the document first.
#include "TestSupport.h"
#include "imgutils/ImgUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(SvgPictureTest, CssColourFormsAreDrawnInTheirColours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray open = "<svg xmlns='http://www.w3.org/2000/svg' ";
    const struct {
        const char *name;
        QByteArray document;
        QColor colour;
        QSize size; // in a 70 x 51 box
    } cases[] = {
        {"hsl.svg",
         open + "width='100' height='50'><rect width='100' height='50' "
                "fill='hsl(120, 100%, 25%)'/></svg>",
         QColor(0, 128, 0), QSize(70, 35)},
        {"hsla-style.svg",
         open + "width='100' height='50'><style>.c { fill: hsla(240, 100%, 50%, 1) }</style>"
                "<rect class='c' width='100' height='50'/></svg>",
         QColor(0, 0, 255), QSize(70, 35)},
        // No width or height: the view box's size.
        {"viewbox.svg",
         open + "viewBox='0 0 50 100'><rect width='50' height='100' fill='hsl(0, 100%, 50%)'/>"
                "</svg>",
         QColor(255, 0, 0), QSize(25, 51)},
    };
    imgutils::TImgUtil util;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.filePath(QLatin1String(c.name)), c.document);
        ASSERT_EQ(util.LoadImage(dir.filePath(QLatin1String(c.name)), 70, 51), 0);
        const QImage &drawn = util.Bitmap();
        EXPECT_EQ(drawn.size(), c.size);
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        EXPECT_LE(std::abs(middle.red() - c.colour.red()) +
                      std::abs(middle.green() - c.colour.green()) +
                      std::abs(middle.blue() - c.colour.blue()),
                  12)
            << middle.name().toStdString();
    }
}
