#pragma once
// Keeps the rendered thumbnails of a panel within a memory budget: when the
// pictures taken so far may exceed it, the items are counted once, and the
// rendered pictures farthest from the visible cells are dropped (the item
// forgets its thumbnail, so painting its cell again renders it anew, from the
// shared thumbnail cache when that holds it) until a quarter of the budget is
// free again. Visible cells always keep their pictures; icon pictures, which
// items share, are not counted.
//
// Threading: user-interface thread only. Ownership: owned by the panel; it
// holds no item, only a running estimate of their bytes.
#include <QtGlobal>

namespace imgshare
{

class TPanelItems;

class TThumbnailBudget
{
public:
    // The budget in bytes; 0 or less keeps everything.
    qint64 Limit() const { return FLimit; }
    void SetLimit(qint64 bytes) { FLimit = bytes; }

    // A rendered picture of `bytes` was given to an item.
    void Added(qint64 bytes) { FEstimate += bytes; }
    // When the estimate passes the limit: counts the items' rendered pictures
    // and drops the farthest from the cells first..last until the total is at
    // most three quarters of the limit. Returns how many were dropped.
    int Enforce(TPanelItems &items, int first, int last);
    // What the last count found (and the pictures added since).
    qint64 Estimate() const { return FEstimate; }

private:
    qint64 FLimit = 0;
    qint64 FEstimate = 0;
};

} // namespace imgshare
