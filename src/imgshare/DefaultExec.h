#pragma once
// The panel's built-in double-click and drag-and-drop behaviour. Only DropTarget
// fires OnChange (the panel then registers or revokes its drop target); the
// others are read when used. User-interface thread only; owned by the panel.
#include "imgshare/OptionObject.h"
#include "imgshare/PanelTypes.h"

namespace imgshare
{

class TDefaultExec : public TOptionObject
{
public:
    bool DblClick() const { return FDblClick; }
    bool ColumnSort() const { return FColumnSort; }
    bool DropSource() const { return FDropSource; }
    bool DropTarget() const { return FDropTarget; }
    TDragType DragType() const { return FDragType; }

    void SetDblClick(bool v) { FDblClick = v; }
    void SetColumnSort(bool v) { FColumnSort = v; }
    void SetDropSource(bool v) { FDropSource = v; }
    void SetDropTarget(bool v) { SetFiring(FDropTarget, v); }
    void SetDragType(TDragType v) { FDragType = v; }

private:
    bool FDblClick = true;
    bool FColumnSort = true;
    bool FDropSource = true;
    bool FDropTarget = true;
    TDragType FDragType = idtCopy | idtMove | idtLink;
};

} // namespace imgshare
