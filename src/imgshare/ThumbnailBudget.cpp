/*
 * Drops rendered thumbnails once a cheap running estimate passes the limit and a real count
 * confirms it.
 */
#include "imgshare/ThumbnailBudget.h"

#include "imgshare/PanelItem.h"
#include "imgshare/PanelItems.h"

#include <algorithm>
#include <vector>

namespace imgshare
{

namespace
{

struct TCandidate {
    int Distance;
    int Index;
};

// A thumbnail the panel rendered for this item alone.
bool holdsRendered(const TPanelItem &item)
{
    return item.ThumbnailDone() && !item.BitmapShared() && !item.Bitmap().isNull();
}

} // namespace

int TThumbnailBudget::Enforce(TPanelItems &items, int first, int last)
{
    // Added only raises the estimate, so passing the limit calls for a count, not yet for
    // dropping.
    if (FLimit <= 0 || FEstimate <= FLimit)
        return 0;
    qint64 total = 0;
    std::vector<TCandidate> candidates;
    for (int i = 0; i < items.Count(); ++i) {
        const TPanelItem &item = *items.Item(i);
        if (!holdsRendered(item))
            continue;
        total += item.Bitmap().sizeInBytes();
        if (i < first)
            candidates.push_back({first - i, i});
        else if (i > last)
            candidates.push_back({i - last, i});
    }
    FEstimate = total;
    if (total <= FLimit)
        return 0;
    // Farthest first; at equal distance the cells below go before those above.
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate &a, const TCandidate &b) {
        // With cells 10 to 19 visible, items 7 and 22 are both at distance 3, and 22 goes first.
        return a.Distance != b.Distance ? a.Distance > b.Distance : a.Index > b.Index;
    });
    // Stopping below the limit leaves room, so the next picture does not start another round: a
    // limit of 100 drops down to 75.
    const qint64 target = FLimit / 4 * 3;
    int dropped = 0;
    for (const TCandidate &candidate : candidates) {
        if (FEstimate <= target)
            break;
        TPanelItem &item = *items.Item(candidate.Index);
        // The size must be read before the bitmap is replaced. Clearing the done flag lets
        // CreateNextWorker render the item again.
        FEstimate -= item.Bitmap().sizeInBytes();
        item.SetBitmap(QImage());
        item.SetThumbnailDone(false);
        ++dropped;
    }
    return dropped;
}

} // namespace imgshare
