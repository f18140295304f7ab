#pragma once
// How the panel's context menu merges the shell's commands into the
// application's pop-up menu. No change event. User-interface thread only; owned
// by the panel; PopupMenu is a reference to a menu the application owns.
#include "imgshare/OptionTypes.h"
#include "platform/core/Persistent.h"

class QMenu;

namespace imgshare
{

class TImgPopupMenu : public platform::TPersistent
{
public:
    TContextMenuType ContextMenuType() const { return FContextMenuType; }
    int ShellMenuPos() const { return FShellMenuPos; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    bool Enabled() const { return FEnabled; }

    void SetContextMenuType(TContextMenuType v) { FContextMenuType = v; }
    void SetShellMenuPos(int v) { FShellMenuPos = v; }
    void SetPopupMenu(QMenu *v) { FPopupMenu = v; }
    void SetEnabled(bool v) { FEnabled = v; }

private:
    TContextMenuType FContextMenuType = ContextMenuBit(ictExplore) | ContextMenuBit(ictCanRename);
    int FShellMenuPos = 0;
    QMenu *FPopupMenu = nullptr;
    bool FEnabled = true;
};

} // namespace imgshare
