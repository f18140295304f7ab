// The panel's painting, read back from its off-screen picture: frames, empty
// cells, thumbnail placement, badges, captions, and what a thumbnail's arrival
// repaints.
#include "PanelTestSupport.h"
#include "imgshare/SmallIcon.h"

#include <QPaintEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;
using imgpanel::TImgPanel;
using imgshare::TPanelItem;

namespace
{

QColor Sys(platform::TColor color)
{
    return platform::ToQColor(color);
}

// Fixture for a panel inside a plain window, beside a second widget that can hold the focus. Tests
// call Show() first, add files, wait for the workers to go idle, then compare pixels of the
// off-screen picture with positions taken from Grid().
class PaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<QWidget>();
        other = std::make_unique<QWidget>(window.get());
        other->setFocusPolicy(Qt::StrongFocus);
        panel = std::make_unique<TImgPanel>(window.get());
        panel->move(0, 20);
        applyCaptureSettings(*panel);
        panel->SetViewMode(imgshare::ivmFile);
        // Four columns of 78 and two rows of 59 plus the caption line and 2. The spare 10 and 5
        // pixels are too few for a fifth column or a third row, so exactly eight slots show, which
        // Show() asserts.
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
        window->resize(panel->size() + QSize(20, 40));
    }
    void TearDown() override
    {
        // The order matters. A worker may be held in the latch's loader, so it is let go before
        // the panel is destroyed. The panel goes here because `latch` is declared last and would
        // otherwise be destroyed before it. Both child widgets go before `window`, which would
        // delete any child it still had, and their unique_ptrs would then delete them again.
        latch.Release();
        panel.reset();
        other.reset();
    }

    void Show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Keeps the panel unfocused until a test calls Focus(), since the focus changes how a
        // selected cell is drawn.
        other->setFocus();
        ASSERT_EQ(panel->Columns(), 4);
        ASSERT_EQ(panel->Rows(), 2);
    }
    void Focus()
    {
        window->activateWindow();
        panel->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, 5000));
    }
    // Adds n files of w x h, colour i gives hue 30 * i.
    void AddPictures(int n, int w = 70, int h = 51)
    {
        for (int i = 0; i < n; ++i) {
            // Zero-padded names (p00.bmp, p01.bmp, ... p11.bmp) sort in the order they were added.
            // A second call writes the same names again from p00.
            const QString path = dir.filePath(QStringLiteral("p%1.bmp").arg(i, 2, 10, QChar('0')));
            writeBmp(path, w, h, Hue(i));
            ASSERT_NE(panel->AddFile(path), nullptr);
        }
    }
    // The hues repeat after 12 pictures: i = 12 gives 360 % 360 = 0, the colour of picture 0.
    static QColor Hue(int i) { return QColor::fromHsv(30 * i % 360, 255, 220); }
    // Takes the grid's logical coordinates as picture pixels without scaling, which holds only
    // while the panel's scale is 1.
    QColor Pixel(int x, int y) const { return panel->OffscreenBitmap().pixelColor(x, y); }
    QRect Box(int slot) const { return panel->Grid().FrameBox(slot); }
    QRect Image(int slot) const { return panel->Grid().ImageArea(slot); }
    static bool Near(QColor a, QColor b)
    {
        // Allows for small rounding in scaling and drawing. Neighbouring hues stay far apart: hue
        // 0 and hue 30 at value 220 differ by about 110 in green.
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
               std::abs(a.blue() - b.blue()) <= 8;
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QWidget> other; // takes the focus at first
    std::unique_ptr<TImgPanel> panel;
    RenderLatch latch;
};

} // namespace

TEST_F(PaintTest, FrameBandsFollowSelectionFocusAndHideSelection)
{
    Show();
    AddPictures(2);
    ASSERT_TRUE(waitForIdle(*panel));
    const QColor white = Sys(platform::clWhite);
    const QColor plain = Sys(platform::clInactiveBorder);
    const QColor select = Sys(platform::clHighlight);
    // Column of the frame band left of the picture, from the outer edge in:
    // three pixels, then the picture.
    const auto band = [&](int slot) {
        const QRect box = Box(slot);
        // Half-way down the box, clear of the corners, so only the left side of the frame is
        // crossed.
        const int y = box.top() + box.height() / 2;
        return std::vector<QColor>{Pixel(box.left(), y), Pixel(box.left() + 1, y),
                                   Pixel(box.left() + 2, y)};
    };
    const std::vector<QColor> unselected{white, white, plain};
    const std::vector<QColor> selected{select, select, select};
    EXPECT_EQ(band(0), unselected);

    panel->Selection().Add(panel->Items(), 0);
    // Without focus and with HideSelection, a selected cell looks unselected.
    ASSERT_FALSE(panel->hasFocus());
    EXPECT_EQ(band(0), unselected);
    // The picture is read straight after each setter, with no event processing between, so
    // SetHideSelection must redraw the off-screen picture itself.
    panel->SetHideSelection(false);
    EXPECT_EQ(band(0), selected);
    panel->SetHideSelection(true);
    EXPECT_EQ(band(0), unselected);
    Focus();
    panel->RepaintItem(0);
    EXPECT_EQ(band(0), selected);
    EXPECT_EQ(band(1), unselected);
    // The whole band runs round the box: the bottom-right corner too.
    const QRect box = Box(0);
    // QRect's right() and bottom() are the last pixels inside the box, so this is the outermost
    // corner pixel, and 2 further in is the innermost of the three frame pixels.
    EXPECT_EQ(Pixel(box.right(), box.bottom()), select);
    EXPECT_EQ(Pixel(box.right() - 2, box.bottom() - 2), select);
}

// Slots past the last item show empty framed cells, or (as vostrel-panel
// asks) nothing at all.
TEST_F(PaintTest, SlotsPastTheLastItemShowEmptyFramedCellsOrNothing)
{
    Show();
    AddPictures(3);
    ASSERT_TRUE(waitForIdle(*panel));
    const QColor white = Sys(platform::clWhite);
    const auto blank = [&](const QRect &rect) {
        return !anyPixel(panel->OffscreenBitmap(), rect, [&](QRgb c) { return c != white.rgb(); });
    };
    // `true` comes first, so empty cells are still off after the loop. The frame checked at the
    // end for the added file can then only come from the item itself.
    for (const bool emptyCells : {true, false}) {
        SCOPED_TRACE(emptyCells ? "empty cells" : "no empty cells");
        panel->SetEmptyCells(emptyCells);
        for (int slot = 3; slot < 8; ++slot) {
            const QRect box = Box(slot);
            // Left + 2 is the innermost frame column, the one drawn in the border colour. The two
            // outer columns are white in an unselected cell and would not tell a frame from
            // nothing.
            EXPECT_EQ(Pixel(box.left() + 2, box.top() + 10) == Sys(platform::clInactiveBorder),
                      emptyCells)
                << slot;
            EXPECT_EQ(blank(box), !emptyCells) << slot;
            EXPECT_TRUE(blank(Image(slot))) << slot;
            EXPECT_TRUE(blank(panel->Grid().CaptionBand(slot))) << slot;
        }
        // The items' cells keep their frames, and their caption bands show their names.
        EXPECT_EQ(Pixel(Box(2).left() + 2, Box(2).top() + 10), Sys(platform::clInactiveBorder));
        EXPECT_FALSE(blank(panel->Grid().CaptionBand(0)));
    }
    // An item added later gets its frame.
    const QString later = dir.filePath(QStringLiteral("later.bmp"));
    writeBmp(later, 70, 51, Qt::red);
    ASSERT_NE(panel->AddFile(later), nullptr);
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_EQ(Pixel(Box(3).left() + 2, Box(3).top() + 10), Sys(platform::clInactiveBorder));
}

TEST_F(PaintTest, ASmallThumbnailIsCentredAtTheFitOffset)
{
    Show();
    AddPictures(1, 40, 30);
    ASSERT_TRUE(waitForIdle(*panel));
    TPanelItem &item = *panel->Items()[0];
    ASSERT_TRUE(item.ThumbnailDone());
    // The thumbnail is as large as the whole image area; the 40 x 30 picture lies inside it at its
    // own size, with a margin round it.
    ASSERT_EQ(item.Bitmap().size(), QSize(70, 51));
    // FitRect(40, 30, 70, 51) places it at (15, 10).
    const QPoint at = Image(0).topLeft() + QPoint(15, 10);
    EXPECT_TRUE(Near(Pixel(at.x(), at.y()), Hue(0)));
    // The offset is (70 - 40) / 2 = 15 and (51 - 30) / 2 = 10, rounded down. The picture's last
    // pixel is therefore at +39, +29, and +40 is already margin.
    EXPECT_TRUE(Near(Pixel(at.x() + 39, at.y() + 29), Hue(0)));
    EXPECT_EQ(Pixel(at.x() - 1, at.y()), Sys(platform::clWhite));
    EXPECT_EQ(Pixel(at.x() + 40, at.y() + 29), Sys(platform::clWhite));
    EXPECT_EQ(Pixel(at.x(), at.y() - 1), Sys(platform::clWhite));
}

TEST_F(PaintTest, SmallIconBadgePositions)
{
    const struct {
        imgshare::TIconPosition pos;
        QPoint origin;
    } cases[] = {
        {imgshare::iipLeftTop, {0, 0}},
        {imgshare::iipLeftBottom, {0, 51 - 2 - 16}},
        {imgshare::iipRightTop, {70 - 2 - 16, 0}},
        {imgshare::iipRightBottom, {70 - 2 - 16, 51 - 2 - 16}},
    };
    Show();
    for (const auto &c : cases) {
        panel->ViewImage().SmallIcon().SetIconPos(c.pos);
        // The badge is part of the item's own bitmap, so the item is made afresh for each
        // position. This also ends the life of the bitmap that `picture` referred to in the
        // previous round.
        panel->ClearItems();
        AddPictures(1);
        ASSERT_TRUE(waitForIdle(*panel));
        const QImage &picture = panel->Items()[0]->Bitmap();
        ASSERT_EQ(picture.size(), QSize(70, 51));
        const QRect badge(c.origin, QSize(16, 16));
        EXPECT_TRUE(anyPixel(picture, badge, [](QRgb p) { return !Near(QColor(p), Hue(0)); }))
            << int(c.pos);
        // Everything outside the badge keeps the picture.
        for (const QRect &outside : QRegion(0, 0, 70, 51).subtracted(badge))
            EXPECT_FALSE(anyPixel(picture, outside, [](QRgb p) {
                return !Near(QColor(p), Hue(0));
            })) << int(c.pos);
    }
    // No badge for kinds shown by their icon, or when not in DispImage.
    panel->ViewImage().SetDispImage(imgutils::DispImageBit(imgutils::iitJpeg));
    // With only the JPEG bit left in DispImage, the BMP added again here must come out as the bare
    // picture.
    panel->ClearItems();
    AddPictures(1);
    ASSERT_TRUE(waitForIdle(*panel));
    EXPECT_FALSE(anyPixel(panel->Items()[0]->Bitmap(), QRect(0, 0, 70, 51),
                          [](QRgb p) { return !Near(QColor(p), Hue(0)); }));
}

TEST_F(PaintTest, CaptionsAreCentredAndEllipsised)
{
    Show();
    const QString shortName = dir.filePath("a.bmp");
    const QString longName = dir.filePath("a rather long capture name that cannot fit.bmp");
    writeBmp(shortName, 70, 51, Qt::red);
    writeBmp(longName, 70, 51, Qt::red);
    panel->AddFile(shortName);
    panel->AddFile(longName);
    // There is no wait for the workers here: caption rectangles must be ready as soon as AddFile
    // returns, before any thumbnail.
    const QRect band0 = panel->Grid().CaptionBand(0);
    const QRect caption0 = panel->Items()[0]->CaptionRect();
    EXPECT_EQ(caption0.top(), band0.top());
    EXPECT_EQ(caption0.height(), band0.height());
    EXPECT_EQ(caption0.left() + caption0.width() / 2, band0.left() + band0.width() / 2);
    EXPECT_LT(caption0.width(), band0.width());
    const QRect band1 = panel->Grid().CaptionBand(1);
    const QRect caption1 = panel->Items()[1]->CaptionRect();
    EXPECT_LE(caption1.width(), band1.width());
    EXPECT_GE(caption1.left(), band1.left());
    EXPECT_LE(caption1.right(), band1.right());
    // Nothing is drawn outside the band.
    const QRect between(band1.left() - 2, band1.top(), 2, band1.height());
    EXPECT_FALSE(anyPixel(panel->OffscreenBitmap(), between,
                          [](QRgb p) { return p != QColor(Qt::white).rgb(); }));
    // Cut at the end, or in the middle keeping the extension and more of the
    // end than of the start; the short name is whole either way.
    const QString ellipsis(QChar(0x2026));
    EXPECT_EQ(panel->ShownCaption(0), "a.bmp");
    EXPECT_TRUE(panel->ShownCaption(1).startsWith("a rather"));
    EXPECT_TRUE(panel->ShownCaption(1).endsWith(ellipsis)) << panel->ShownCaption(1).toStdString();
    panel->SetCaptionElision(Qt::ElideMiddle);
    EXPECT_EQ(panel->ShownCaption(0), "a.bmp");
    const QString middle = panel->ShownCaption(1);
    EXPECT_TRUE(middle.startsWith("a")) << middle.toStdString();
    EXPECT_TRUE(middle.endsWith("fit.bmp")) << middle.toStdString();
    EXPECT_TRUE(middle.contains(ellipsis)) << middle.toStdString();
    // The ellipsis counts with the tail: in a caption of 13 characters with the ellipsis at index
    // 5, 8 is compared with 5.
    EXPECT_GT(middle.size() - middle.indexOf(ellipsis), middle.indexOf(ellipsis));
    EXPECT_LE(panel->Items()[1]->CaptionRect().width(), band1.width());
}

TEST_F(PaintTest, HiddenCaptionsCloseUpTheRowsAndKeepTheLastCaptionRect)
{
    Show();
    AddPictures(1);
    ASSERT_TRUE(waitForIdle(*panel));
    const QRect before = panel->Items()[0]->CaptionRect();
    ASSERT_FALSE(before.isEmpty());
    const int rowPitch = panel->Grid().Metrics().RowPitch();
    panel->View().SetShowCaptions(false);
    ASSERT_TRUE(waitForIdle(*panel));
    // Hiding captions takes away the text line and the 2 pixels that go with it, while the item's
    // caption rectangle stays as last computed.
    EXPECT_EQ(panel->Grid().Metrics().RowPitch(), rowPitch - lineHeight(*panel) - 2);
    EXPECT_EQ(panel->Items()[0]->CaptionRect(), before);
    // Between the cell and the next row only the spacing is left, blank.
    EXPECT_EQ(panel->Grid().FrameBox(4).top(), Box(0).bottom() + 1 + 2);
    const QRect below(Box(0).left(), Box(0).bottom() + 1, Box(0).width(), 2);
    EXPECT_FALSE(anyPixel(panel->OffscreenBitmap(), below,
                          [](QRgb p) { return p != QColor(Qt::white).rgb(); }));
}

TEST_F(PaintTest, AThumbnailRepaintsOnlyItsInnerArea)
{
    // Set before any file is added, so that the first load already stops in the latch.
    panel->ThumbnailWorkers().SetLoadFunction(latch.Loader());
    Show();
    AddPictures(1);
    ASSERT_TRUE(latch.WaitEntered(1));
    // Delivers the paints still pending from showing the window and adding the file, so the
    // recorder installed below sees only what the thumbnail causes.
    QCoreApplication::processEvents();
    QRegion painted;
    struct Recorder : QObject {
        QRegion *region;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent *>(e)->region();
            // False lets the event go on to the client widget, which still paints normally.
            return false;
        }
    } recorder;
    recorder.region = &painted;
    panel->Client()->installEventFilter(&recorder);
    latch.Release();
    ASSERT_TRUE(waitForIdle(*panel));
    // A paint event can arrive after the workers are idle, so it is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isEmpty(); }, 5000));
    EXPECT_EQ(painted, QRegion(panel->Grid().InnerArea(0)));
    panel->Client()->removeEventFilter(&recorder);
}

TEST_F(PaintTest, AThumbnailForACellScrolledAwayIsShownWhenItComesBack)
{
    panel->ThumbnailWorkers().SetLoadFunction(latch.Loader());
    Show();
    // Twelve items make three rows of four, one more than fits, so there is exactly one row to
    // scroll.
    AddPictures(12);
    panel->ScrollHome();
    ASSERT_TRUE(latch.WaitEntered(1));
    ASSERT_TRUE(panel->ScrollRowDown());
    // Item 0 is above the visible rows when its load finishes, so its thumbnail has no cell to be
    // drawn in. It must be kept on the item and drawn by the scroll back, as the pixel is read
    // right after that.
    latch.Release();
    ASSERT_TRUE(waitForIdle(*panel));
    ASSERT_TRUE(panel->Items()[0]->ThumbnailDone());
    ASSERT_TRUE(panel->ScrollRowUp());
    const QRect area = Image(0);
    EXPECT_TRUE(Near(Pixel(area.left() + 5, area.top() + 5), Hue(0)));
}
