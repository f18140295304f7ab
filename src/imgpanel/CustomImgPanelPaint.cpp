// TCustomImgPanel: grid layout, scrolling, cell painting and thumbnail arrival.
#include "imgpanel/CustomImgPanel.h"

#include "imgpanel/CaptionElision.h"
#include "imgpanel/ImageCopy.h"
#include "imgshare/DrawRoutines.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ThumbnailEvent.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "platform/shellui/SystemImageList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <cmath>

namespace imgpanel
{

namespace
{

// A rectangle from exclusive right and bottom edges.
QRect Edges(int left, int top, int right, int bottom)
{
    // QRect stores a size, and its right() is left + width - 1, so plain subtraction is right for
    // exclusive edges: Edges(2, 3, 10, 8) is 8 wide and 5 high.
    return {left, top, right - left, bottom - top};
}

// Caption margins left and right of the text.
constexpr int CaptionMargin = 2;

} // namespace

// ---- Layout and scrolling ----

void TCustomImgPanel::UpdateGridMetrics()
{
    FGrid.SetMetrics(TGridMetrics::From(*FViewImage, *FView, FLineHeight));
}

// Brings grid, scale and off-screen picture in line with a new client size, in that order. Cells
// are repainted only when the column count, row count or scale changed; otherwise their old pixels
// are carried over.
void TCustomImgPanel::Relayout(int width, int height)
{
    UpdateGridMetrics();
    FGrid.Layout(width, height);
    // A new column count moves the top index back to the start of its row.
    FGrid.SetTopIndex(FGrid.TopIndex());
    // Must come after Layout, because ForgetScaledPictures uses the grid's top index and visible
    // count to choose which pictures stay, and before DeviceSize, which multiplies by FScale.
    const bool rescaled = AdoptScale();
    const QSize device = DeviceSize(QSize(std::max(width, 0), std::max(height, 0)));
    // A new ratio forces a new picture even when the device size happens to be equal, since the
    // old pixels were drawn at the other scale.
    if (FBitmap.size() != device || rescaled) {
        QImage resized(device, QImage::Format_BGR888);
        resized.fill(PanelColor());
        if (!rescaled)
            CopyImage(resized, QPoint(0, 0), FBitmap, resized.rect());
        // With the ratio set, a QPainter on this picture takes panel coordinates and scales them
        // itself, while CopyImage is given device pixels.
        resized.setDevicePixelRatio(FScale);
        FBitmap = std::move(resized);
    }
    const QRect right = FGrid.RightStrip(width, height);
    const QRect bottom = FGrid.BottomStrip(width, height);
    FillOffscreen(right, PanelColor());
    FillOffscreen(bottom, PanelColor());
    if (!FLayoutLock) {
        FClient->update(right);
        FClient->update(bottom);
    }
    // The painted counts are those SetTopIndex recorded when it last painted. The separate
    // PaintBackground call matters before the window exists, when SetTopIndex returns without
    // painting.
    if (FGrid.Columns() != FPaintedColumns || FGrid.Rows() != FPaintedRows || rescaled) {
        PaintBackground();
        SetTopIndex(FGrid.TopIndex());
    }
    UpdateScrollBar(false);
}

void TCustomImgPanel::UpdateScrollBar(bool resetPosition)
{
    if (!FScrollBar || isHidden() || !FWindowCreated || FGrid.VisibleCount() == 0)
        return;
    const int count = FItems->Count();
    // The scroll bar counts rows, not items. Without a reset the position follows the grid's
    // current top index.
    const int position = resetPosition && FGrid.Columns() != 0 ? 0 : FGrid.ScrollPosition(count);
    const int maximum = FGrid.ScrollMaximum(count);
    // The range goes first because setValue clamps to the range in force; a new position beyond
    // the old maximum would otherwise be cut.
    FScrollBarWidget->setRange(0, maximum);
    FScrollBarWidget->setPageStep(std::max(FGrid.ScrollPage(count), 1));
    FScrollBarWidget->setValue(std::min(position, maximum));
}

// Every scroll method here that moves the view itself ends in this one. It repaints all visible
// cells even when the index is unchanged, and SetEmptyText and Relayout use that as a full
// repaint.
void TCustomImgPanel::SetTopIndex(int index)
{
    if (!FWindowCreated || FGrid.Columns() == 0)
        return;
    // Without look-ahead, requests for cells that scroll away are dropped. PaintImage asks again
    // below for the visible cells that still lack a picture.
    if (!FViewImage->LookAhead())
        FThumbnailWorkers->ClearQueue();
    if (!FKeepEditor)
        CancelEdit();
    FGrid.SetTopIndex(index);
    // The top index can be -1, as ScrollHome's test shows; painting then starts at item 0.
    const int first = std::max(FGrid.TopIndex(), 0);
    // Converts an item index to a row: item 12 with 4 columns is row 3. The zero-column test above
    // keeps this division valid.
    FScrollBarWidget->setValue(first / FGrid.Columns());
    PaintBackground();
    // PaintBackground has already drawn the text and invalidated the whole client area, so there
    // are no cells to paint. The counts are still recorded, or the next Relayout would repaint for
    // nothing.
    if (ShowsEmptyText()) {
        FPaintedColumns = FGrid.Columns();
        FPaintedRows = FGrid.Rows();
        return;
    }
    // May lie past the last item: first 8 with 6 visible slots gives 13. The paint methods each
    // handle such an index, mostly by clearing the slot.
    const int last = first + FGrid.VisibleCount() - 1;
    const auto paint = [this](int j) {
        PaintFrame(j);
        PaintImage(j);
        PaintCaption(j);
        InvalidateCell(j, 0);
    };
    // The painting order is the rendering order of the missing thumbnails.
    if (FViewImage->LookAhead()) {
        for (int j = last; j >= first; --j)
            paint(j);
    } else {
        for (int j = first; j <= last; ++j)
            paint(j);
    }
    FPaintedColumns = FGrid.Columns();
    FPaintedRows = FGrid.Rows();
}

bool TCustomImgPanel::AtBottom() const
{
    return FGrid.AtBottom(FItems->Count());
}

bool TCustomImgPanel::ScrollRowDown()
{
    if (AtBottom())
        return false;
    // Moving by a whole row keeps the top index on the start of a row.
    SetTopIndex(FGrid.TopIndex() + FGrid.Columns());
    return true;
}

bool TCustomImgPanel::ScrollRowUp()
{
    if (FGrid.TopIndex() == 0 || FItems->Count() < FGrid.VisibleCount())
        return false;
    SetTopIndex(std::max(0, FGrid.TopIndex() - FGrid.Columns()));
    return true;
}

bool TCustomImgPanel::PageDown()
{
    if (AtBottom())
        return false;
    const int next = FGrid.TopIndex() + FGrid.VisibleCount();
    // With 30 items and 12 visible, a top index of 12 gives next = 24, and 29 < 36, so the last
    // item is brought into view instead of a page with many blank slots. From top index 0, 29 < 24
    // fails and the view moves to 12.
    if (FItems->Count() - 1 < next + FGrid.VisibleCount())
        FItems->Item(FItems->Count() - 1)->MakeVisible();
    else
        SetTopIndex(next);
    return true;
}

bool TCustomImgPanel::PageUp()
{
    if (FGrid.TopIndex() == 0 || FItems->Count() < FGrid.VisibleCount())
        return false;
    // A partial page ends at the start of the list: top index 8 with 12 visible cells gives 0, not
    // -4.
    SetTopIndex(std::max(0, FGrid.TopIndex() - FGrid.VisibleCount()));
    return true;
}

bool TCustomImgPanel::ScrollHome()
{
    // Only -1 is refused. At index 0 the call still repaints and reports true, unlike ScrollRowUp
    // and PageUp.
    if (FGrid.TopIndex() == -1)
        return false;
    SetTopIndex(0);
    return true;
}

bool TCustomImgPanel::ShowLastItem()
{
    if (FItems->Count() == 0)
        return false;
    FItems->Item(FItems->Count() - 1)->MakeVisible();
    return true;
}

void TCustomImgPanel::ScrollToRowOf(int index)
{
    const int columns = FGrid.Columns();
    if (index == FGrid.TopIndex() || columns < 1)
        return;
    // Integer division drops the place within the row: index 14 with 4 columns gives 12. The test
    // for columns < 1 above prevents a division by zero.
    const int rowStart = columns * (index / columns);
    if (rowStart == FGrid.TopIndex())
        return;
    SetTopIndex(rowStart);
}

// ---- Painting into the off-screen picture ----

QRect TCustomImgPanel::DeviceRect(const QRect &rect) const
{
    if (FScale == 1.0)
        return rect;
    // Edges are rounded, not sizes, so that neighbours still meet without a gap. At scale 1.25,
    // spans 0 to 10 and 10 to 20 become 0 to 13 and 13 to 25: 13 and 12 pixels wide, with a common
    // edge.
    const auto at = [this](int v) { return int(std::lround(v * FScale)); };
    return Edges(at(rect.left()), at(rect.top()), at(rect.left() + rect.width()),
                 at(rect.top() + rect.height()));
}

QPoint TCustomImgPanel::DevicePoint(QPoint point) const
{
    // Goes through DeviceRect so that a point is rounded exactly like the left and top edges of a
    // rectangle.
    return DeviceRect(QRect(point, QSize(0, 0))).topLeft();
}

QSize TCustomImgPanel::DeviceSize(QSize size) const
{
    // Measured from the origin, so the result can differ by a pixel from the same size elsewhere:
    // at 1.25 a width of 10 gives 13 here, but 12 in DeviceRect when it starts at x = 10.
    return DeviceRect(QRect(QPoint(0, 0), size)).size();
}

QRect TCustomImgPanel::OffscreenRect() const
{
    return QRect(QPoint(0, 0), FBitmap.deviceIndependentSize().toSize());
}

void TCustomImgPanel::PutPicture(QPoint at, const QImage &picture, const QRect &clip)
{
    // With equal ratios the pixels are copied one to one, in device coordinates. Otherwise a
    // painter scales the picture smoothly, and everything below stays in panel coordinates.
    if (picture.devicePixelRatio() == FScale) {
        CopyImage(FBitmap, DevicePoint(at), picture, DeviceRect(clip));
        return;
    }
    QPainter painter(&FBitmap);
    painter.setClipRect(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(at, picture.deviceIndependentSize()), picture);
}

void TCustomImgPanel::FillOffscreen(const QRect &rect, const QColor &color)
{
    // Strips may be empty or reach outside the picture. The early return also avoids opening a
    // painter on a null picture, which Qt refuses.
    const QRect target = rect.intersected(OffscreenRect());
    if (target.isEmpty())
        return;
    QPainter painter(&FBitmap);
    painter.fillRect(target, color);
}

void TCustomImgPanel::Invalidate(const QRect &rect)
{
    // The layout lock holds back only the widget update; drawing into FBitmap goes on regardless.
    if (!FLayoutLock)
        FClient->update(rect);
}

bool TCustomImgPanel::ShowsEmptyText() const
{
    return !FEmptyText.isEmpty() && FItems->Count() == 0;
}

void TCustomImgPanel::SetEmptyText(const QString &text)
{
    if (text == FEmptyText)
        return;
    FEmptyText = text;
    // Before the window exists the text is only stored. Afterwards, setting the same top index
    // repaints everything, so the text appears or goes at once.
    if (FWindowCreated)
        SetTopIndex(FGrid.TopIndex());
}

void TCustomImgPanel::SetCaptionElision(Qt::TextElideMode value)
{
    SetRepainting(FCaptionElision, value);
}

void TCustomImgPanel::SetEmptyCells(bool value)
{
    SetRepainting(FEmptyCells, value);
}

void TCustomImgPanel::PaintEmptyText()
{
    QPainter painter(&FBitmap);
    painter.setFont(font());
    painter.setPen(platform::ToQColor(platform::clGrayText));
    // Starts one line height below the vertical spacing: with a spacing of 4 and a line height of
    // 16 the box begins at y = 20 and is 32 high.
    const QRect line(0, FGrid.Metrics().SpacingY + FLineHeight, OffscreenRect().width(),
                     FLineHeight * 2);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, FEmptyText);
    Invalidate(FClient->rect());
}

void TCustomImgPanel::PaintBackground()
{
    if (isHidden() || FGrid.VisibleCount() == 0)
        return;
    FBitmap.fill(PanelColor());
    if (ShowsEmptyText()) {
        PaintEmptyText();
        return;
    }
    // Index -1 stands for a neutral, unselected cell in slot 0, so the frame that gets copied
    // never carries a selection. The real state of each cell is painted later by SetTopIndex.
    PaintFrame(-1);
    PaintCellBorder(FGrid.TopIndex());
    // The empty cell is drawn once and copied to every other slot.
    const QRect box = FGrid.FrameBox(0);
    for (int slot = 1; slot < FGrid.VisibleCount(); ++slot)
        CopyRect(FBitmap, DeviceRect(box), DevicePoint(FGrid.SlotOrigin(slot)));
    if (FEmptyCells)
        return;
    // The slots after the last item stay blank.
    const int first = std::max(FGrid.TopIndex(), 0);
    // With 10 items, first 8 and 6 visible slots, slots 2 to 5 are cleared. The lower bound of 0
    // covers a list that has become shorter than the top index.
    for (int slot = std::max(FItems->Count() - first, 0); slot < FGrid.VisibleCount(); ++slot)
        FillOffscreen(FGrid.FrameBox(slot), PanelColor());
}

void TCustomImgPanel::DrawBand(const QRect &rect, int width, const QColor &color)
{
    const int l = rect.left(), t = rect.top();
    // Exclusive edges, computed by hand because QRect::right() and bottom() are one less. The four
    // bars overlap in the corners, which is harmless for an opaque colour.
    const int r = l + rect.width(), b = t + rect.height();
    QPainter painter(&FBitmap);
    painter.fillRect(Edges(l, t, l + width, b), color);
    painter.fillRect(Edges(l, b - width, r, b), color);
    painter.fillRect(Edges(r - width, t, r, b), color);
    painter.fillRect(Edges(l, t, r, t + width), color);
}

void TCustomImgPanel::Draw3DRing(const QRect &rect, int width, platform::TColor topLeft,
                                 platform::TColor bottomRight)
{
    const QColor first = platform::ToQColor(topLeft);
    const QColor second = platform::ToQColor(bottomRight);
    QPainter painter(&FBitmap);
    QRect ring = rect;
    // Each round draws one line and moves inwards by one pixel per side. The size test ends the
    // loop early when the width is too large: a 5 by 5 rectangle takes three rings (5, 3, 1),
    // whatever more is asked for.
    for (int k = 0; k < width && ring.width() > 0 && ring.height() > 0; ++k) {
        const int w = ring.width(), h = ring.height();
        // Top and left in the first colour; bottom and right, with the two
        // corners they share with the top and left edges, in the second.
        painter.fillRect(QRect(ring.left(), ring.top(), w - 1, 1), first);
        painter.fillRect(QRect(ring.left(), ring.top(), 1, h - 1), first);
        painter.fillRect(QRect(ring.left() + w - 1, ring.top(), 1, h), second);
        painter.fillRect(QRect(ring.left(), ring.top() + h - 1, w, 1), second);
        ring.adjust(1, 1, -1, -1);
    }
}

bool TCustomImgPanel::ShownSelected(int index) const
{
    // The range check comes first, so slots past the last item can be asked about too.
    return index >= 0 && index < FItems->Count() && FItems->Item(index)->Selected() &&
           (hasFocus() || !FHideSelection);
}

void TCustomImgPanel::PaintFrame(int index)
{
    const imgshare::TFrameStyle &frame = FViewImage->Frame();
    const imgshare::TFrameStyle &selectFrame = FViewImage->SelectFrame();
    if (isHidden() || FGrid.VisibleCount() == 0 || (!frame.Visible() && !selectFrame.Visible()))
        return;
    const int slot = index == -1 ? 0 : FGrid.VisibleSlot(index);
    // Past the last item a frame is drawn only when empty cells are shown. Index -1 always passes
    // this test.
    if (slot == -1 || (!FEmptyCells && index >= FItems->Count()))
        return;
    const bool selected = index != -1 && ShownSelected(index);
    const QRect box = FGrid.FrameBox(slot);
    // Erases the frame of the other state when the new one would not cover it. With a frame width
    // of 1 and a selection width of 3, deselecting clears a 3 pixel band before drawing 1;
    // selecting needs no clearing.
    const bool clear = selected ? (!selectFrame.Visible() || selectFrame.Width() < frame.Width())
                                : (!frame.Visible() || frame.Width() < selectFrame.Width());
    if (clear)
        DrawBand(box, std::max(frame.Width(), selectFrame.Width()), PanelColor());
    const imgshare::TFrameStyle &drawn = selected ? selectFrame : frame;
    if (!drawn.Visible())
        return;
    const int gap = selected ? FViewImage->SelectFrameGap() : FViewImage->FrameGap();
    DrawBand(box.adjusted(gap, gap, -gap, -gap), drawn.Width(), platform::ToQColor(drawn.Color()));
}

// Unlike frames, borders and bevels are not redrawn per cell by RepaintItem or the loop in
// SetTopIndex; they reach the other slots through the copy in PaintBackground.
void TCustomImgPanel::PaintCellBorder(int index)
{
    if (isHidden() || FGrid.VisibleCount() == 0)
        return;
    const int slot = index == -1 ? 0 : FGrid.VisibleSlot(index);
    if (slot == -1)
        return;
    const QRect box = FGrid.FrameBox(slot);
    const auto inset = [&box](int n) { return box.adjusted(n, n, -n, -n); };
    const imgshare::TViewImage &image = *FViewImage;
    if (image.BorderStyle() == imgshare::bsSingle) {
        const QRect border = inset(image.FrameBand());
        Draw3DRing(border, 1, platform::clBtnShadow, platform::clWhite);
        Draw3DRing(border.adjusted(1, 1, -1, -1), 1, platform::cl3DDkShadow, platform::cl3DLight);
    }
    if (image.BevelOuter() != imgshare::bvNone) {
        const auto [topLeft, bottomRight] = imgshare::BevelColors(image.BevelOuter());
        Draw3DRing(inset(image.BorderInset()), image.BevelWidth(), topLeft, bottomRight);
    }
    if (image.BevelInner() != imgshare::bvNone) {
        const auto [topLeft, bottomRight] = imgshare::BevelColors(image.BevelInner());
        Draw3DRing(inset(image.InnerBevelInset()), image.BevelWidth(), topLeft, bottomRight);
    }
}

// Draws the picture the item has and asks the workers for one when it is missing or stale. Until
// it arrives, a cell without a picture keeps its background.
void TCustomImgPanel::PaintImage(int index)
{
    const int slot = FGrid.VisibleSlot(index);
    if (slot == -1)
        return;
    const QRect area = FGrid.ImageArea(slot);
    if (index >= FItems->Count()) {
        FillOffscreen(area, PanelColor());
        return;
    }
    TPanelItem &item = *FItems->Item(index);
    // A picture made for another device pixel ratio is shown until the one
    // for this ratio comes (unless the arrival itself brought it).
    const bool stale =
        !item.Bitmap().isNull() && item.Bitmap().devicePixelRatio() != FScale && !FPaintingArrival;
    // AcceptThumbnail takes a rendered picture only while this flag is off, so it must be cleared
    // before the new request.
    if (stale)
        item.SetThumbnailDone(false);
    if (item.Bitmap().isNull() || stale) {
        // The request carries the item's id, not its index, so ThumbnailReady can still find the
        // item after the list has changed.
        if (item.Pidl())
            FThumbnailWorkers->RequestAndStart(item.Id(), FViewImage->LookAhead());
        if (item.Bitmap().isNull())
            return;
    }
    const QImage &picture = item.Bitmap();
    const QSize size = picture.deviceIndependentSize().toSize();
    QPoint offset(0, 0);
    // Only the corner of the fitted rectangle is used. PutPicture keeps the picture's own logical
    // size, and the image area clips any overhang.
    if (size != area.size())
        offset =
            imgshare::FitRect(size.width(), size.height(), area.width(), area.height()).topLeft();
    PutPicture(area.topLeft() + offset, picture, area);
    if (OnDrawItem) {
        // Opened only after PutPicture is done, since Qt allows one active painter per image.
        // FCanvas points to this local painter, so it has to be reset on both ways out, also when
        // the handler throws.
        QPainter canvas(&FBitmap);
        canvas.setBrush(PanelColor());
        canvas.setFont(font());
        canvas.setPen(platform::ToQColor(FFontColor));
        FCanvas = &canvas;
        try {
            OnDrawItem(this, &item, item.ItemRect(TPanelItem::irPicture));
        } catch (...) {
            FCanvas = nullptr;
            throw;
        }
        FCanvas = nullptr;
    }
}

bool TCustomImgPanel::CaptionInView(int index) const
{
    return FView->ShowCaptions() && index >= 0 && index < FItems->Count() &&
           FGrid.VisibleSlot(index) != -1;
}

QString TCustomImgPanel::ShownCaption(int index) const
{
    if (!CaptionInView(index))
        return {};
    // A band of 100 leaves 96 for the text. The lower bound keeps a very narrow band from giving a
    // negative width.
    const int room =
        std::max(FGrid.CaptionBand(FGrid.VisibleSlot(index)).width() - 2 * CaptionMargin, 0);
    const QFontMetrics metrics(font());
    const QString name = FItems->Item(index)->ShownName();
    return FCaptionElision == Qt::ElideMiddle ? ElideFileName(metrics, name, room)
                                              : metrics.elidedText(name, FCaptionElision, room);
}

bool TCustomImgPanel::CaptionCut(int index) const
{
    // The view check is needed here as well: for a caption out of view ShownCaption returns an
    // empty string, which would otherwise count as cut.
    return CaptionInView(index) && ShownCaption(index) != FItems->Item(index)->ShownName();
}

void TCustomImgPanel::PaintCaption(int index)
{
    if (!FView->ShowCaptions())
        return;
    const int slot = FGrid.VisibleSlot(index);
    if (slot == -1)
        return;
    const QRect band = FGrid.CaptionBand(slot);
    const int cx = band.left() + band.width() / 2;
    QPainter painter(&FBitmap);
    // Clears one row above and one below the band as well, because the focus outline reaches that
    // far; otherwise its dots would stay behind when the focus moves on.
    painter.fillRect(band.adjusted(0, -1, 0, 1), PanelColor());
    if (index >= FItems->Count())
        return;
    TPanelItem &item = *FItems->Item(index);
    const QFontMetrics metrics(font());
    const QString shown = ShownCaption(index);
    const int width = metrics.horizontalAdvance(shown) + 2 * CaptionMargin;
    const QRect textRect(cx - width / 2, band.top(), width, band.height());
    QColor textColor = platform::ToQColor(FFontColor);
    // When the panel has no focus and the selection is to be hidden, neither branch applies: the
    // bar gets the panel colour and the text its normal colour, so the item looks unselected.
    if (item.Selected()) {
        QColor brush = PanelColor();
        if (hasFocus()) {
            brush = platform::ToQColor(platform::clHighlight);
            textColor = platform::ToQColor(platform::clWhite);
        } else if (!FHideSelection) {
            brush = platform::ToQColor(platform::clInactiveCaptionText);
            textColor = platform::ToQColor(platform::clBlack);
            // The bar is light in the usual themes; under a theme that makes
            // it dark the caption turns white, so it never vanishes.
            if (brush.lightnessF() < 0.5)
                textColor = platform::ToQColor(platform::clWhite);
        }
        // Painting has a side effect here: a selected item painted while neither the panel nor its
        // editor has the focus is marked.
        if (!hasFocus() && !(FEditor && FEditor->hasFocus()))
            item.SetSkipNextEditClick(true);
        painter.fillRect(textRect, brush);
    }
    painter.setFont(font());
    painter.setPen(textColor);
    painter.drawText(textRect.adjusted(CaptionMargin, 0, -CaptionMargin, 0),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    // The item keeps the rectangle of its last painting; for an item out of view this method
    // returns earlier and leaves the old one in place.
    item.SetCaptionRect(textRect);
    if (index == FSelection.FocusIndex() && hasFocus()) {
        QPen pen(textColor, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt's drawRect outlines one pixel more than the given size. For a text rectangle at y =
        // 50 with height 16, the dots run from row 49 to row 66, exactly the rows cleared above.
        painter.drawRect(textRect.adjusted(0, -1, -1, 0));
    }
}

void TCustomImgPanel::InvalidateCell(int index, int part)
{
    const int slot = FGrid.VisibleSlot(index);
    if (slot == -1)
        return;
    Invalidate(part == 0 ? FGrid.WholeCell(slot) : FGrid.InnerArea(slot));
}

// Repaints frame and caption for a change of state such as selection or focus. The picture is left
// alone, so no thumbnail is requested.
void TCustomImgPanel::RepaintItem(int index)
{
    if (FGrid.VisibleSlot(index) == -1 || !FWindowCreated)
        return;
    PaintFrame(index);
    PaintCaption(index);
    InvalidateCell(index, 0);
}

// ---- Thumbnail arrival ----

void TCustomImgPanel::ThumbnailReady(imgshare::TThumbnailEvent &event)
{
    // A completion of a job that is no longer the current one (stopped, or of
    // a list cleared since) changes nothing.
    if (!FThumbnailWorkers->IsCurrent(event.Token))
        return;
    int index = FItems->IndexOfId(event.Id);
    if (index != -1) {
        TPanelItem &item = *FItems->Item(index);
        if (!item.ImageTypeValid())
            item.SetImageType(event.Kind);
        // The picture is stored before OnImageLoaded runs, so the handler sees the item with its
        // new picture.
        AcceptThumbnail(index, event.Result, std::move(event.Picture));
        if (OnImageLoaded)
            OnImageLoaded(this, &item);
    }
    // Called even when the item is gone, so that the workers learn of the end of each current job.
    FThumbnailWorkers->Completed(event.Token);
    // The next job's OnImageLoad may have changed the list: look the item up again.
    index = FItems->IndexOfId(event.Id);
    if (index != -1) {
        // An icon fallback may have another ratio; without this flag PaintImage would find it
        // stale and request it again on every arrival. The rollback restores the flag even if
        // OnDrawItem throws.
        const QScopedValueRollback arrival(FPaintingArrival, true);
        PaintImage(index);
        InvalidateCell(index, 1);
    }
    KeepThumbnailsInBudget();
}

void TCustomImgPanel::KeepThumbnailsInBudget()
{
    // The cast comes before the multiplication: a budget of 2048 gives 2147483648 bytes, one more
    // than a 32-bit int can hold.
    FThumbnailBudget.SetLimit(qint64(FViewImage->ThumbnailBudget()) * 1024 * 1024);
    const int first = std::max(FGrid.TopIndex(), 0);
    // The last index is inclusive: first 20 with 12 visible cells passes 20 to 31.
    FThumbnailBudget.Enforce(*FItems, first, first + FGrid.VisibleCount() - 1);
}

void TCustomImgPanel::AcceptThumbnail(int index, int result, QImage picture)
{
    if (index < 0 || index >= FItems->Count())
        return;
    TPanelItem &item = *FItems->Item(index);
    if (result == 0 && !item.ThumbnailDone() && !picture.isNull()) {
        item.SetThumbnailDone(true);
        // The job rendered for the box in device pixels.
        const QSize box = DeviceSize(QSize(FViewImage->ImageWidth(), FViewImage->ImageHeight()));
        // The item always gets a picture of its own: never one shared with an
        // icon picture that other items show.
        if (picture.size() == box && picture.format() == QImage::Format_BGR888) {
            // Size and format already fit, so the picture is moved in without copying pixels. The
            // ratio must be set before DrawSmallIconBadge paints on it.
            picture.setDevicePixelRatio(FScale);
            item.SetBitmap(std::move(picture));
        } else {
            QImage own(box, QImage::Format_BGR888);
            own.fill(PanelColor());
            const QRect fit =
                imgshare::FitRect(picture.width(), picture.height(), box.width(), box.height());
            CopyImage(own, fit.topLeft(), picture, own.rect());
            own.setDevicePixelRatio(FScale);
            item.SetBitmap(std::move(own));
        }
        item.SetBitmapShared(false);
        // Counts the real bytes, including row padding: 100 by 100 pixels at 3 bytes each are
        // 30000. ThumbnailReady enforces the limit after the cell is painted.
        FThumbnailBudget.Added(item.Bitmap().sizeInBytes());
        // Draws into the item's picture itself, so it may run only in this branch, where the
        // picture belongs to this item alone; on a shared icon the badge would show up in other
        // cells.
        DrawSmallIconBadge(index);
    } else {
        // A failed job or a null picture ends here with the icon. The done flag is not set, but a
        // non-null icon of the current ratio keeps PaintImage from asking again.
        item.SetBitmap(item.IconBitmap());
    }
    // A re-read of the folder keeps the picture while the file stays as it is now.
    if (FViewMode == imgshare::ivmFolder)
        item.SetPictureStamp(imgshare::TFileStamp::Of(item.FullPath()));
}

void TCustomImgPanel::DrawSmallIconBadge(int index)
{
    TPanelItem &item = *FItems->Item(index);
    const imgshare::TSmallIcon &smallIcon = FViewImage->SmallIcon();
    if (!smallIcon.ShowsBadge(item.ImageType(), FViewImage->DispImage()))
        return;
    // The origin is computed from the logical image size, because the painter below scales by the
    // picture's own ratio.
    const QPoint at = smallIcon.BadgeOrigin(FViewImage->ImageWidth(), FViewImage->ImageHeight());
    QPainter painter(&item.Bitmap());
    SmallImages().Draw(painter, item.IconIndex(), at.x(), at.y());
}

} // namespace imgpanel
