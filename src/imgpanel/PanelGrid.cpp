/*
 * Turns cell metrics and a client size into columns, rows, slot rectangles and scroll values by
 * integer arithmetic. SetMetrics comes first, then Layout, then SetTopIndex, because each works
 * from what the one before stored. Layout leaves the top index as it is, so a changed column count
 * needs SetTopIndex again to put it back on a row start.
 */
#include "imgpanel/PanelGrid.h"

#include "imgshare/View.h"
#include "imgshare/ViewImage.h"

#include <algorithm>

namespace imgpanel
{

TGridMetrics TGridMetrics::From(const imgshare::TViewImage &image, const imgshare::TView &view,
                                int lineHeight)
{
    TGridMetrics m;
    m.CellWidth = image.CellWidth();
    m.CellHeight = image.CellHeight();
    m.SpacingX = view.IconSpacing().X();
    m.SpacingY = view.IconSpacing().Y();
    m.ImageInset = image.ImageInset();
    m.BlankLeft = image.BlankSpace().Left();
    m.BlankTop = image.BlankSpace().Top();
    m.BlankRight = image.BlankSpace().Right();
    m.BlankBottom = image.BlankSpace().Bottom();
    m.ImageWidth = image.ImageWidth();
    m.ImageHeight = image.ImageHeight();
    m.LineHeight = lineHeight;
    m.ShowCaptions = view.ShowCaptions();
    return m;
}

// Spacing counts as part of a pitch: at a pitch of 110 a width of 350 gives 3 columns, and
// RightStrip covers the 20 pixels from 330 on. The tests also keep a zero pitch out of the
// division.
void TPanelGrid::Layout(int width, int height)
{
    const int columnPitch = FMetrics.ColumnPitch();
    const int rowPitch = FMetrics.RowPitch();
    FColumns = columnPitch > 0 ? std::max(width, 0) / columnPitch : 0;
    FRows = rowPitch > 0 ? std::max(height, 0) / rowPitch : 0;
}

void TPanelGrid::SetTopIndex(int index)
{
    FTopIndex = index < 0 ? -1 : RowStart(index);
}

int TPanelGrid::RowStart(int index) const
{
    // With 4 columns, index 10 goes back by 10 % 4 = 2 to 8; -1 and 0 pass through unchanged.
    return FColumns > 0 && index > 0 ? index - index % FColumns : index;
}

int TPanelGrid::VisibleSlot(int index) const
{
    // A top index of -1 counts as 0, so items have slots before a top index was set.
    const int slot = index - std::max(FTopIndex, 0);
    return slot >= 0 && slot < VisibleCount() ? slot : -1;
}

QPoint TPanelGrid::SlotOrigin(int slot) const
{
    if (FColumns < 1)
        return {FMetrics.SpacingX, FMetrics.SpacingY};
    return {FMetrics.ColumnPitch() * (slot % FColumns) + FMetrics.SpacingX,
            FMetrics.RowPitch() * (slot / FColumns) + FMetrics.SpacingY};
}

QRect TPanelGrid::FrameBox(int slot) const
{
    return {SlotOrigin(slot), QSize(FMetrics.CellWidth, FMetrics.CellHeight)};
}

QRect TPanelGrid::ImageArea(int slot) const
{
    const QPoint o = SlotOrigin(slot);
    return {o.x() + FMetrics.ImageInset + FMetrics.BlankLeft,
            o.y() + FMetrics.ImageInset + FMetrics.BlankTop, FMetrics.ImageWidth,
            FMetrics.ImageHeight};
}

QRect TPanelGrid::InnerArea(int slot) const
{
    const QPoint o = SlotOrigin(slot);
    return {o.x() + FMetrics.ImageInset, o.y() + FMetrics.ImageInset,
            FMetrics.ImageWidth + FMetrics.BlankLeft + FMetrics.BlankRight,
            FMetrics.ImageHeight + FMetrics.BlankTop + FMetrics.BlankBottom};
}

QRect TPanelGrid::CaptionBand(int slot) const
{
    const QPoint o = SlotOrigin(slot);
    return {o.x(), o.y() + FMetrics.CellHeight + TGridMetrics::CaptionGap, FMetrics.CellWidth,
            FMetrics.LineHeight};
}

// Starts after the leading spacing but spans a full pitch, so neighbouring slots meet without a
// gap and the last column reaches SpacingX into RightStrip.
QRect TPanelGrid::WholeCell(int slot) const
{
    return {SlotOrigin(slot), QSize(FMetrics.ColumnPitch(), FMetrics.RowPitch())};
}

QRect TPanelGrid::RightStrip(int width, int height) const
{
    const int left = FMetrics.ColumnPitch() * FColumns;
    return {left, 0, std::max(width - left, 0), height};
}

QRect TPanelGrid::BottomStrip(int width, int height) const
{
    const int top = FMetrics.RowPitch() * FRows;
    return {0, top, width, std::max(height - top, 0)};
}

bool TPanelGrid::AtBottom(int count) const
{
    return count < VisibleCount() || count - 1 < FTopIndex + VisibleCount();
}

int TPanelGrid::ScrollMaximum(int count) const
{
    const int visible = VisibleCount();
    if (count <= 0 || count <= FColumns || count <= visible || FColumns < 1)
        return 0;
    // The visible count is a multiple of the columns, so the remainder of count alone tells of a
    // part-filled last row: 14 items in 4 x 3 slots give 2 / 4 + 1 = 1.
    return (count - visible) / FColumns + (count % FColumns != 0 ? 1 : 0);
}

int TPanelGrid::ScrollPosition(int count) const
{
    if (FColumns < 1 || FTopIndex >= count || FTopIndex < 0)
        return 0;
    return FTopIndex / FColumns;
}

} // namespace imgpanel
