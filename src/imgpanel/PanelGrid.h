#pragma once
// The geometry of the panel's grid: cell sizes and pitches, how many columns
// and rows of whole cells fit a client size, which slot shows which item for
// the current top index, the rectangles of a slot, and the scroll model (one
// scroll position is one row). Pure values: no widget, no items; any thread.
#include "imgshare/PanelItems.h"

#include <QPoint>
#include <QRect>

namespace imgshare
{
class TView;
class TViewImage;
} // namespace imgshare

namespace imgpanel
{

// The sizes the grid is laid out from.
struct TGridMetrics {
    int CellWidth = 0;
    int CellHeight = 0;
    int SpacingX = 0;
    int SpacingY = 0;
    // Decoration thickness on each side of a cell (frame band, border, bevels).
    int ImageInset = 0;
    int BlankLeft = 0;
    int BlankTop = 0;
    int BlankRight = 0;
    int BlankBottom = 0;
    int ImageWidth = 0;
    int ImageHeight = 0;
    // Height of a caption line (text height + external leading).
    int LineHeight = 0;
    bool ShowCaptions = true;

    // Pixels between a cell's bottom and its caption line, and below the line:
    // the item model's own values, so ItemRect and the grid agree.
    static constexpr int CaptionGap = imgshare::TPanelItems::CaptionGapAbove;
    static constexpr int CaptionGapBelow = imgshare::TPanelItems::CaptionGapBelow;

    // The metrics of the panel's options and its caption line height.
    static TGridMetrics From(const imgshare::TViewImage &image, const imgshare::TView &view,
                             int lineHeight);

    int ColumnPitch() const { return CellWidth + SpacingX; }
    int RowPitch() const
    {
        return CellHeight + SpacingY +
               (ShowCaptions ? LineHeight + CaptionGap + CaptionGapBelow : 0);
    }
};

class TPanelGrid
{
public:
    void SetMetrics(const TGridMetrics &metrics) { FMetrics = metrics; }
    const TGridMetrics &Metrics() const { return FMetrics; }

    // Columns and rows of whole cells for a client size (0 when a pitch is not
    // positive or the client is smaller than one pitch).
    void Layout(int width, int height);
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    int VisibleCount() const { return FColumns * FRows; }

    // The index of the item in the first visible cell; -1 while nothing was shown.
    int TopIndex() const { return FTopIndex; }
    // Stores a top index, moved back to the first index of its row (-1 stays).
    void SetTopIndex(int index);
    // The first index of the row that holds `index` (index itself without columns).
    int RowStart(int index) const;

    // The slot that shows item `index` (0 .. VisibleCount - 1), or -1. Indices at
    // or beyond the item count have slots too.
    int VisibleSlot(int index) const;
    QPoint SlotOrigin(int slot) const;
    QRect FrameBox(int slot) const;
    QRect ImageArea(int slot) const;
    QRect InnerArea(int slot) const;
    QRect CaptionBand(int slot) const;
    QRect WholeCell(int slot) const;
    // The strips right of the last column and below the last row.
    QRect RightStrip(int width, int height) const;
    QRect BottomStrip(int width, int height) const;

    // The last of `count` items is in the visible window (or all fit).
    bool AtBottom(int count) const;
    // The scroll range for `count` items: the maximum position (0: nothing to
    // scroll) and the page (1, or 0 with nothing to scroll).
    int ScrollMaximum(int count) const;
    int ScrollPage(int count) const { return ScrollMaximum(count) > 0 ? 1 : 0; }
    // The scroll position that shows TopIndex (0 when TopIndex is not below count).
    int ScrollPosition(int count) const;

private:
    TGridMetrics FMetrics;
    int FColumns = 0;
    int FRows = 0;
    int FTopIndex = -1;
};

} // namespace imgpanel
