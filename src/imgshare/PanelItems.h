#pragma once
// The panel's item list: the cells in display order. Adds to the shell item
// list the panel's answers to its folder questions, the cell pitches, the PIDL
// arrays for menus and dragging, and the folder listing, path look-up and item
// order that decide what the panel shows (FillFromFolder, ItemFromPath,
// CompareItems, SortItems).
// Threading: user-interface thread only; the panel stops its thumbnail worker
// before it clears, refills or sorts the list. Ownership: owned by the panel;
// owns its items and, when OwnsPidls, the entries of SelectionPidls.
#include "imgshare/PanelItem.h"
#include "imgshare/ShellItems.h"

#include <vector>

namespace imgshare
{

class IPanelHost;

class TPanelItems : public TShellItems
{
public:
    // Pixels between the bottom of a cell and its caption line, and below it.
    static constexpr int CaptionGapAbove = 2;
    static constexpr int CaptionGapBelow = 0;

    explicit TPanelItems(IPanelHost &panel);
    ~TPanelItems() override;

    IPanelHost &Panel() const { return FPanel; }
    TPanelItem *Item(int index) const
    {
        return static_cast<TPanelItem *>(TShellItems::Item(index));
    }
    TPanelItem *operator[](int index) const { return Item(index); }
    // Appends an item made for this list; returns it.
    TPanelItem *Add(std::unique_ptr<TPanelItem> item);

    void Clear() override;
    std::shared_ptr<platform::TShellFolder> GetFolder() override;
    TViewMode ViewMode() const override;
    const std::uint8_t *FolderPidl() const override;
    void OpenFolderPidl(const std::uint8_t *absolutePidl) override;
    void OpenFolderPath(const QString &path) override;

    // Height of a caption line: text height + external leading + the two gaps.
    int CaptionLineHeight() const;
    int RowPitch() const;
    int ColumnPitch() const;

    // The selected items as PIDLs (folder mode: the items' own, borrowed; file-list
    // mode: absolute ones parsed from their paths, owned); the count. In folder
    // mode none (0) when any selected item lies outside the shown folder.
    int BuildSelectionPidls();
    // Whether the item's parent is the shown folder.
    bool InShownFolder(const TPanelItem &item) const;
    // The shown folder's last identifier as the single entry; whether it exists.
    bool BuildFolderPidl();
    void FreePidls();
    const std::vector<const std::uint8_t *> &SelectionPidls() const { return FSelectionPidls; }
    bool OwnsPidls() const { return FOwnsPidls; }
    // Whether the folder reports any bit of `mask` for all of SelectionPidls.
    bool PidlsHaveAttributes(std::uint32_t mask) const;
    // With AutoThumb on: stops the worker and drops the cache records of every item.
    void PurgeCachedThumbnails();

    // Appends the children of the shown folder that View.DispTypes lets through.
    void FillFromFolder();
    // Appends the item of an existing absolute path (an empty path gives a blank
    // item); none when the path does not parse to exactly that name.
    TPanelItem *ItemFromPath(const QString &path);
    // The order of the panel's sort: negative when a comes first.
    int CompareItems(TPanelItem *a, TPanelItem *b);
    // Sorts the list by CompareItems (not stable).
    void SortItems();

private:
    int CompareWith(platform::TShellFolder *folder, TPanelItem *a, TPanelItem *b);
    void OfferLookAhead(TPanelItem &item);
    TPanelItem *AddChild(TPidl child, std::uint32_t attributes);

    IPanelHost &FPanel;
    std::vector<const std::uint8_t *> FSelectionPidls;
    std::vector<TPidl> FOwnedPidls;
    bool FOwnsPidls = false;
};

} // namespace imgshare
