#pragma once
// What the item model needs of the panel that shows it. The panel implements
// this interface; tests use a double. Called on the user-interface thread only.
#include "imgshare/PanelTypes.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class TShellFolder;
class TSystemImageList;
} // namespace platform

namespace imgshare
{

class TIconCache;
class TImgInplaceEdit;
class TPanelItem;
class TView;
class TViewImage;

class IPanelHost
{
public:
    virtual ~IPanelHost() = default;

    // The shown folder's object (in file-list mode the desktop).
    virtual std::shared_ptr<platform::TShellFolder> Folder() = 0;
    virtual TViewMode ViewMode() const = 0;
    // The shown folder's absolute PIDL (not a copy); none before a folder was shown.
    virtual const std::uint8_t *FolderPidl() const = 0;
    // Makes the panel show another folder.
    virtual void OpenFolderPidl(const std::uint8_t *absolutePidl) = 0;
    virtual void OpenFolderPath(const QString &path) = 0;

    // Grid and scroll state.
    virtual int Columns() const = 0;
    virtual int Rows() const = 0;
    virtual int TopIndex() const = 0;
    virtual int VisibleCount() const = 0;
    // Text height + external leading of the panel's font.
    virtual int TextLineHeight() const = 0;
    // Scrolls so that the row of `index` is the first visible row.
    virtual void ScrollToRowOf(int index) = 0;
    // Repaints an item's frame and caption and refreshes its cell on screen.
    virtual void RepaintItem(int index) = 0;

    // Indices of the selected items, in the order they were selected.
    virtual const std::vector<int> &SelectionList() const = 0;
    virtual TSortTypeEx SortType() const = 0;
    virtual bool Descend() const = 0;

    virtual TView &View() = 0;
    virtual TViewImage &ViewImage() = 0;
    virtual TIconCache &IconCache() = 0;
    // The system image lists of 32 and 16 pixel icons.
    virtual platform::TSystemImageList &LargeImages() = 0;
    virtual platform::TSystemImageList &SmallImages() = 0;
    // Device pixels per logical pixel of the panel's drawing: the item's icon
    // picture is made with that many times its pixels.
    virtual double DeviceScale() const { return 1.0; }

    // The thumbnail worker pool.
    virtual void QueueThumbnail(int id, bool atEnd) = 0;
    virtual void StopWork() = 0;

    // Caption editing.
    // Whether the user may change the panel's items (no renaming when true).
    virtual bool ReadOnly() const = 0;
    // Height of the panel's client area, in pixels.
    virtual int ClientHeight() const = 0;
    // The font the panel draws its captions with.
    virtual QFont Font() const = 0;
    // The item at `index`; nullptr when there is none.
    virtual TPanelItem *Item(int index) const = 0;
    // Makes the item at `index` the only selected item and the selected item
    // (-1: clears the selection); the focus mark stays; no event fires.
    virtual void SelectOnly(int index) = 0;
    // Asks the panel's OnEditing handler whether `item` may be renamed; true
    // when no handler is set.
    virtual bool Editing(TPanelItem &item) = 0;
    // The panel's caption editor; nullptr when the panel has none.
    virtual TImgInplaceEdit *Editor() = 0;
};

} // namespace imgshare
