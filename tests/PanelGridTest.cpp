// The panel's grid geometry without a widget: sizes from the options, columns
// and rows, slots, the top index and the scroll range.
#include "imgpanel/PanelGrid.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"

#include <gtest/gtest.h>

using namespace imgpanel;

namespace
{

// The capture panel's settings: image 70 x 51, default frames (1 and 3), no
// border, bevels or blank space, spacing 2 and 2, captions of a 13-pixel line.
TGridMetrics CaptureMetrics(bool captions = true)
{
    imgshare::TView view;
    imgshare::TViewImage image;
    image.SetImageWidth(70);
    image.SetImageHeight(51);
    view.IconSpacing().SetX(2);
    view.IconSpacing().SetY(2);
    view.SetShowCaptions(captions);
    return TGridMetrics::From(image, view, 13);
}

TPanelGrid GridOf(int columns, int rows)
{
    TPanelGrid grid;
    grid.SetMetrics(CaptureMetrics());
    grid.Layout(columns * grid.Metrics().ColumnPitch(), rows * grid.Metrics().RowPitch());
    return grid;
}

} // namespace

TEST(PanelGrid, CaptureSettingsAtWidth557)
{
    TPanelGrid grid;
    grid.SetMetrics(CaptureMetrics());
    const TGridMetrics &m = grid.Metrics();
    EXPECT_EQ(m.ImageInset, 3); // the margin
    EXPECT_EQ(m.CellWidth, 76);
    EXPECT_EQ(m.CellHeight, 57);
    EXPECT_EQ(m.ColumnPitch(), 78);
    EXPECT_EQ(m.RowPitch(), 59 + 13 + 2);
    grid.Layout(557, 215);
    EXPECT_EQ(grid.Columns(), 7);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.VisibleCount(), 14);
    // The strips beyond whole cells.
    EXPECT_EQ(grid.RightStrip(557, 215), QRect(546, 0, 11, 215));
    EXPECT_EQ(grid.BottomStrip(557, 215), QRect(0, 148, 557, 67));
    // Without captions the rows are closer together.
    EXPECT_EQ(CaptureMetrics(false).RowPitch(), 59);
}

TEST(PanelGrid, TooSmallForOneCellGivesNoSlots)
{
    TPanelGrid grid;
    grid.SetMetrics(CaptureMetrics());
    grid.Layout(77, 500);
    EXPECT_EQ(grid.Columns(), 0);
    EXPECT_EQ(grid.VisibleCount(), 0);
    EXPECT_EQ(grid.VisibleSlot(0), -1);
    EXPECT_EQ(grid.ScrollMaximum(100), 0);
}

TEST(PanelGrid, SlotRectangles)
{
    TPanelGrid grid = GridOf(4, 2);
    grid.SetTopIndex(4);
    // Item 9 is in slot 5: column 1, row 1.
    ASSERT_EQ(grid.VisibleSlot(9), 5);
    EXPECT_EQ(grid.VisibleSlot(3), -1);
    EXPECT_EQ(grid.VisibleSlot(12), -1);
    EXPECT_EQ(grid.VisibleSlot(11), 7); // beyond the count still has a slot
    EXPECT_EQ(grid.SlotOrigin(5), QPoint(78 + 2, 74 + 2));
    EXPECT_EQ(grid.FrameBox(5), QRect(80, 76, 76, 57));
    EXPECT_EQ(grid.ImageArea(5), QRect(83, 79, 70, 51));
    EXPECT_EQ(grid.InnerArea(5), QRect(83, 79, 70, 51));
    EXPECT_EQ(grid.CaptionBand(5), QRect(80, 76 + 57 + 2, 76, 13));
    EXPECT_EQ(grid.WholeCell(5), QRect(80, 76, 78, 74));
}

TEST(PanelGrid, TopIndexIsAlwaysARowStart)
{
    TPanelGrid grid = GridOf(4, 2);
    const struct {
        int set, expected;
    } cases[] = {{-1, -1}, {0, 0}, {3, 0}, {5, 4}, {8, 8}, {15, 12}};
    for (const auto &c : cases) {
        grid.SetTopIndex(c.set);
        EXPECT_EQ(grid.TopIndex(), c.expected) << c.set;
    }
    // A new column count moves the kept index back to its new row start.
    grid.SetTopIndex(12);
    grid.Layout(5 * grid.Metrics().ColumnPitch(), 2 * grid.Metrics().RowPitch());
    grid.SetTopIndex(grid.TopIndex());
    EXPECT_EQ(grid.TopIndex(), 10);
}

TEST(PanelGrid, ScrollRangeAndBottom)
{
    TPanelGrid grid = GridOf(4, 2);
    grid.SetTopIndex(0);
    const struct {
        int count, maximum, page;
        bool atBottom;
    } cases[] = {
        {0, 0, 0, true},   {4, 0, 0, true},   {8, 0, 0, true},   {9, 1, 1, false},
        {10, 1, 1, false}, {12, 1, 1, false}, {13, 2, 1, false}, {30, 6, 1, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(grid.ScrollMaximum(c.count), c.maximum) << c.count;
        EXPECT_EQ(grid.ScrollPage(c.count), c.page) << c.count;
        EXPECT_EQ(grid.AtBottom(c.count), c.atBottom) << c.count;
    }
    grid.SetTopIndex(4);
    EXPECT_TRUE(grid.AtBottom(12));
    EXPECT_EQ(grid.ScrollPosition(12), 1);
    EXPECT_EQ(grid.ScrollPosition(4), 0); // top beyond the count
}
