/*
 * Keeps a list of selected indices in step with the items' Selected flags and carries the marks
 * over changes to the items. Around a sort, RememberItems is called before and RestoreItems after,
 * matching by pointer; around a re-read, RememberPaths and RestorePaths match by full path, as the
 * items are new ones by then. Range checks come before item access, so -1 may be passed to Add and
 * Remove.
 */
#include "imgpanel/PanelSelection.h"

#include "imgshare/PanelItems.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace imgpanel
{

namespace
{

bool InRange(const imgshare::TPanelItems &items, int index)
{
    return index >= 0 && index < items.Count();
}

const imgshare::TPanelItem *ItemAt(const imgshare::TPanelItems &items, int index)
{
    return InRange(items, index) ? items.Item(index) : nullptr;
}

QString PathAt(imgshare::TPanelItems &items, int index)
{
    return InRange(items, index) ? items.Item(index)->FullPath() : QString();
}

} // namespace

void TPanelSelection::Add(imgshare::TPanelItems &items, int index)
{
    if (!InRange(items, index))
        return;
    if (std::find(FList.begin(), FList.end(), index) == FList.end())
        FList.push_back(index);
    items.Item(index)->SetSelected(true);
}

void TPanelSelection::Remove(imgshare::TPanelItems &items, int index)
{
    FList.erase(std::remove(FList.begin(), FList.end(), index), FList.end());
    if (InRange(items, index))
        items.Item(index)->SetSelected(false);
}

void TPanelSelection::Clear(imgshare::TPanelItems &items)
{
    // The list is already empty while the flags are cleared; listed indices past the end of a
    // shorter item list are skipped.
    const std::vector<int> listed = std::exchange(FList, {});
    for (const int index : listed) {
        if (InRange(items, index))
            items.Item(index)->SetSelected(false);
    }
}

void TPanelSelection::Reset()
{
    Forget();
    FSelectedIndex = FFocusIndex = FAnchorIndex = -1;
}

// With 5 items an index of 7 becomes 4. With none, 0 becomes -1, but the focus then still ends at
// 0, so users of FocusIndex must check it against the count.
void TPanelSelection::ClampTo(int count)
{
    for (int *index : {&FSelectedIndex, &FFocusIndex, &FAnchorIndex}) {
        if (*index >= count)
            *index = count - 1;
    }
    if (FFocusIndex == -1)
        FFocusIndex = 0;
}

// The marks are bare pointers that mean something only while the same item objects live, so no
// item may be freed before RestoreItems.
TPanelSelection::TItemMarks TPanelSelection::RememberItems(const imgshare::TPanelItems &items) const
{
    TItemMarks marks;
    for (const int index : FList) {
        if (const auto *item = ItemAt(items, index))
            marks.List.push_back(item);
    }
    marks.Selected = ItemAt(items, FSelectedIndex);
    marks.Focus = ItemAt(items, FFocusIndex);
    marks.Anchor = ItemAt(items, FAnchorIndex);
    return marks;
}

void TPanelSelection::RestoreItems(const imgshare::TPanelItems &items, const TItemMarks &marks)
{
    // One pass builds the pointer-to-index map, so a long selection needs no search through the
    // items for each mark.
    std::unordered_map<const imgshare::TPanelItem *, int> where;
    where.reserve(std::size_t(items.Count()));
    for (int i = 0; i < items.Count(); ++i)
        where.emplace(items.Item(i), i);
    const auto indexOf = [&where](const imgshare::TPanelItem *item, int fallback) {
        const auto found = item ? where.find(item) : where.end();
        return found == where.end() ? fallback : found->second;
    };
    FList.clear();
    for (const auto *item : marks.List) {
        const int index = indexOf(item, -1);
        if (index >= 0)
            FList.push_back(index);
    }
    FSelectedIndex = indexOf(marks.Selected, FSelectedIndex);
    FFocusIndex = indexOf(marks.Focus, FFocusIndex);
    FAnchorIndex = indexOf(marks.Anchor, FAnchorIndex);
}

TPanelSelection::TPathMarks TPanelSelection::RememberPaths(imgshare::TPanelItems &items) const
{
    TPathMarks marks;
    for (const int index : FList) {
        const QString path = PathAt(items, index);
        if (!path.isEmpty())
            marks.List.push_back(path);
    }
    marks.Selected = PathAt(items, FSelectedIndex);
    marks.Focus = PathAt(items, FFocusIndex);
    marks.Anchor = PathAt(items, FAnchorIndex);
    return marks;
}

QHash<QString, int> TPanelSelection::IndexByPath(imgshare::TPanelItems &items)
{
    QHash<QString, int> where;
    where.reserve(items.Count());
    // An insert replaces the value already stored, so going down leaves the lowest index: a path
    // at 2 and 5 ends as 2.
    for (int i = items.Count() - 1; i >= 0; --i) {
        const QString path = items.Item(i)->FullPath();
        if (!path.isEmpty())
            where.insert(path, i); // the first item of a path wins
    }
    return where;
}

void TPanelSelection::RestorePaths(imgshare::TPanelItems &items, const TPathMarks &marks)
{
    RestorePaths(items, marks, IndexByPath(items));
}

void TPanelSelection::RestorePaths(imgshare::TPanelItems &items, const TPathMarks &marks,
                                   const QHash<QString, int> &where)
{
    const auto indexOf = [&where](const QString &path) {
        return path.isEmpty() ? -1 : where.value(path, -1);
    };
    // Clamping first makes the old focus and anchor numbers usable as fallbacks when their files
    // are gone.
    ClampTo(items.Count());
    // Clear would unmark new items at old indices, so only the list is emptied; Add then sets the
    // flags and ignores the -1 of a vanished path.
    FList.clear();
    for (const QString &path : marks.List)
        Add(items, indexOf(path));
    FSelectedIndex = indexOf(marks.Selected);
    if (const int focus = indexOf(marks.Focus); focus >= 0)
        FFocusIndex = focus;
    if (const int anchor = indexOf(marks.Anchor); anchor >= 0)
        FAnchorIndex = anchor;
}

} // namespace imgpanel
