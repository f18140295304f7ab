/*
 * Works out where one cell of the image panel lies, and handles its selection, scrolling, icon
 * picture and caption editing. An item stores neither its index nor its cell rectangle: both are
 * computed on each call from the list and from the panel behind Items().Panel(), so they follow a
 * change of columns, pitch or scroll position. The caption rectangle is the exception: it is
 * stored through SetCaptionRect, and BeginEdit places the editor by it. IconBitmap looks in the
 * panel's icon cache first and adds to it in folder mode only.
 */
#include "imgshare/PanelItem.h"

#include "imgshare/IconCache.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelHost.h"
#include "imgshare/PanelItems.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/Resize.h"
#include "platform/core/FileNameBytes.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/SystemImageList.h"

#include <QPainter>
#include <cmath>

namespace imgshare
{

TPanelItem::TPanelItem(TPanelItems &owner) : TShellItem(owner) {}

TPanelItems &TPanelItem::Items() const
{
    return static_cast<TPanelItems &>(Owner());
}

void TPanelItem::SetSelected(bool selected)
{
    if (selected == FSelected)
        return;
    FSelected = selected;
    const int index = Index();
    // An item that is not in the list has index -1: its flag still changes, but there is no cell
    // to repaint.
    if (index >= 0)
        Items().Panel().RepaintItem(index);
}

int TPanelItem::Index() const
{
    return Items().IndexOf(this);
}

int TPanelItem::Column() const
{
    const int columns = Items().Panel().Columns();
    const int index = Index();
    // With 4 columns, index 6 lies in column 2 (6 % 4) of row 1 (6 / 4).
    return columns < 1 || index < 0 ? -1 : index % columns;
}

int TPanelItem::Row() const
{
    const int columns = Items().Panel().Columns();
    const int index = Index();
    return columns < 1 || index < 0 ? -1 : index / columns;
}

QRect TPanelItem::ItemRect(int kind) const
{
    IPanelHost &panel = Items().Panel();
    const int columns = panel.Columns();
    const int index = Index();
    if (columns < 1 || index < 0)
        return {};
    const TViewImage &image = panel.ViewImage();
    const TIconSpacing &spacing = panel.View().IconSpacing();
    const int rowPitch = Items().RowPitch();
    const int lineHeight = Items().CaptionLineHeight();
    // The spacing stands before each cell: with cells 100 wide and a spacing of 10 the pitch is
    // 110, so column 2 starts at 230.
    const int left = Items().ColumnPitch() * (index % columns) + spacing.X();
    const int top = rowPitch * (index / columns) + spacing.Y();
    QRect rect(left, top, image.CellWidth(), image.CellHeight());
    if (kind == irCell) {
        rect.setHeight(rect.height() + lineHeight);
    } else if (kind == irPicture) {
        const int m = image.Margin();
        rect.adjust(m, m, -m, -m);
    } else if (kind == irCaption) {
        rect = QRect(left, top + image.CellHeight(), image.CellWidth(), lineHeight);
    }
    // Scrolling goes by whole rows: with 4 columns and a TopIndex of 9 the cell moves up 2 row
    // pitches. Cells of rows above the view get a negative top.
    return rect.translated(0, -(std::max(panel.TopIndex(), 0) / columns) * rowPitch);
}

void TPanelItem::MakeVisible()
{
    IPanelHost &panel = Items().Panel();
    const int index = Index();
    const int columns = panel.Columns();
    const int first = std::max(panel.TopIndex(), 0);
    if (index < 0 || columns < 1)
        return;
    if (index >= first && index <= first + panel.VisibleCount() - 1)
        return;
    const int rowStart = (index / columns) * columns;
    // A row above the view becomes the first one shown, a row below it the last: with 4 columns, 3
    // rows and index 22, rowStart is 20 and the panel scrolls to 20 - 2 * 4 = 12.
    if (rowStart < first)
        panel.ScrollToRowOf(rowStart);
    else
        panel.ScrollToRowOf(std::max(rowStart - (panel.Rows() - 1) * columns, 0));
}

QImage TPanelItem::IconBitmap()
{
    IPanelHost &panel = Items().Panel();
    const int iconIndex = IconIndex();
    const QString key = TIconCache::Key(iconIndex, Overlay());
    const QImage cached = panel.IconCache().Find(key);
    if (!cached.isNull()) {
        SetBitmapShared(true);
        return cached;
    }
    TViewImage &options = panel.ViewImage();
    // On a scaled screen the picture has the device's pixels: the icon is
    // drawn from its picture of that size, never enlarged from 32 pixels.
    const double scale = panel.DeviceScale();
    const auto device = [scale](int size) { return int(std::lround(size * scale)); };
    QImage picture(device(32), device(32), QImage::Format_BGR888);
    picture.fill(platform::ToQColor(options.ImgUtil().BKColor()));
    // Set before painting, so that the painter works in 32 x 32 logical units at any scale.
    picture.setDevicePixelRatio(scale);
    {
        QPainter painter(&picture);
        // Overlays count from 0 with -1 for none, so -1 is passed as 0, 0 as 1 and 1 as 2.
        panel.LargeImages().Draw(painter, iconIndex, 0, 0, Overlay() < 0 ? 0 : Overlay() + 1);
    }
    if (options.BigIcon()) {
        imgutils::ResizeBitmap(&picture, device(options.BigIconSize()),
                               device(options.BigIconSize()));
        picture.setDevicePixelRatio(scale);
    }
    const bool folderMode = panel.ViewMode() == ivmFolder;
    // In file-list mode the picture is not cached and is marked as not shared.
    if (folderMode)
        panel.IconCache().Add(key, picture);
    SetBitmapShared(folderMode);
    return picture;
}

bool TPanelItem::BeginEdit()
{
    IPanelHost &panel = Items().Panel();
    TImgInplaceEdit *editor = panel.Editor();
    if (!editor || panel.ReadOnly() || !panel.View().ShowCaptions() ||
        !HasAttributes(platform::SFGAO_CANRENAME))
        return false;
    const QRect rect = CaptionRect();
    // Asked after the other conditions, so the host hears only of an item that could be edited.
    if (!panel.Editing(*this))
        return false;
    const int index = Index();
    panel.SelectOnly(index);
    const std::shared_ptr<platform::TShellFolder> folder = ParentFolder();
    // The name as shown: a rename writes what the person sees and types.
    const QString name =
        folder ? platform::FileNameShown(GetItemName(*folder, Pidl(), platform::SHGDN_FOREDITING))
               : QString();
    editor->Open(index, rect.adjusted(-2, -2, 2, 2), name);
    // A folder's name stays selected as a whole, since a dot in it does not set off a file
    // extension.
    if (editor->SelectsBaseName() && !HasAttributes(platform::SFGAO_FOLDER))
        editor->SelectBaseName();
    return true;
}

imgutils::TImageType TPanelItem::QueryImageType()
{
    return Items().Panel().ViewImage().ImgUtil().DetectImageType(FullPath());
}

} // namespace imgshare
