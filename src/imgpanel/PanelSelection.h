#pragma once
// The panel's selection bookkeeping, in one place: the selected items (in the
// order they were selected, each once, exactly the items whose Selected flag is
// set), the selected index that SelectedItem reports, the focus mark and the
// anchor of Shift ranges. It also carries the selection across the changes
// that move or rebuild items: a sort keeps it on the same items at their new
// places, a re-read keeps it on the files that still exist.
// Threading: user-interface thread only. Ownership: owned by the panel; refers
// to items only by index.
#include <QHash>
#include <QString>
#include <vector>

namespace imgshare
{
class TPanelItem;
class TPanelItems;
} // namespace imgshare

namespace imgpanel
{

class TPanelSelection
{
public:
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int index) { FSelectedIndex = index; }
    int FocusIndex() const { return FFocusIndex; }
    void SetFocusIndex(int index) { FFocusIndex = index; }
    int AnchorIndex() const { return FAnchorIndex; }
    void SetAnchorIndex(int index) { FAnchorIndex = index; }
    // Indices of the selected items, in the order they were selected.
    const std::vector<int> &List() const { return FList; }

    // Marks the item at `index` selected and lists it once.
    void Add(imgshare::TPanelItems &items, int index);
    // Unmarks the item at `index` and takes it off the list.
    void Remove(imgshare::TPanelItems &items, int index);
    // Unmarks every listed item and empties the list; the indices stay.
    void Clear(imgshare::TPanelItems &items);
    // The items are about to be freed: empty the list without touching them.
    void Forget() { FList.clear(); }
    // Forget, and every index -1.
    void Reset();
    // After a re-read to `count` items: indices at or past the count become
    // count - 1, and a focus of -1 becomes 0.
    void ClampTo(int count);

    // The marks held on item identity, for a reordering of the same items.
    struct TItemMarks {
        std::vector<const imgshare::TPanelItem *> List;
        const imgshare::TPanelItem *Selected = nullptr;
        const imgshare::TPanelItem *Focus = nullptr;
        const imgshare::TPanelItem *Anchor = nullptr;
    };
    TItemMarks RememberItems(const imgshare::TPanelItems &items) const;
    // Puts every mark on its item's new index (the flags did not change).
    void RestoreItems(const imgshare::TPanelItems &items, const TItemMarks &marks);

    // The marks held on full paths, for a re-read that makes new items.
    struct TPathMarks {
        std::vector<QString> List;
        QString Selected, Focus, Anchor;
    };
    TPathMarks RememberPaths(imgshare::TPanelItems &items) const;
    // Selects the new items whose paths were selected; the selected index is
    // the item of the selected path (-1 when that file is gone); focus and
    // anchor follow their files where they still exist and keep their numbers
    // (clamped to the list) where not.
    void RestorePaths(imgshare::TPanelItems &items, const TPathMarks &marks);
    // The same with the items' IndexByPath already at hand.
    void RestorePaths(imgshare::TPanelItems &items, const TPathMarks &marks,
                      const QHash<QString, int> &where);

    // Every item's full path and index (the first item of a path wins).
    static QHash<QString, int> IndexByPath(imgshare::TPanelItems &items);

private:
    int FSelectedIndex = -1;
    int FFocusIndex = -1;
    int FAnchorIndex = -1;
    std::vector<int> FList;
};

} // namespace imgpanel
