// TCustomImgPanel: the two view modes, reading and re-reading the folder,
// sorting, adding and clearing items, reload and refresh.
#include "imgpanel/CustomImgPanel.h"

#include "imgshare/FileImage.h"
#include "imgshare/PanelItems.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/ShellChangeNotification.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <QDir>

namespace imgpanel
{

using platform::TShellFolder;

bool TCustomImgPanel::BindFolder(const std::uint8_t *pidl, std::shared_ptr<TShellFolder> &folder)
{
    std::shared_ptr<TShellFolder> bound = imgshare::PidlIsDesktop(pidl)
                                              ? TShellFolder::Desktop()
                                              : TShellFolder::Desktop()->BindToObject(pidl);
    if (!bound)
        return false;
    folder = std::move(bound);
    return true;
}

QString TCustomImgPanel::GetFolderPath() const
{
    if (FViewMode == imgshare::ivmFile || !FFolderPidl)
        return {};
    const auto desktop = TShellFolder::Desktop();
    if (!imgshare::PidlIsDesktop(FFolderPidl.get())) {
        const QString path =
            desktop->GetDisplayNameOf(FFolderPidl.get(), platform::SHGDN_FORPARSING)
                .value_or(QString());
        if (!path.isEmpty())
            return path;
    }
    return desktop->GetDisplayNameOf(FFolderPidl.get(), platform::SHGDN_NORMAL).value_or(QString());
}

void TCustomImgPanel::SetCurrentDirectory()
{
    // The desktop's name is not a folder path: nothing to enter there.
    if (!FFolderPidl || imgshare::PidlIsDesktop(FFolderPidl.get()))
        return;
    QDir::setCurrent(GetFolderPath()); // a failure is ignored
}

void TCustomImgPanel::ClearList()
{
    // Nothing may keep an index into the items about to be freed.
    CancelEdit();
    FFileImage->StopWork();
    FSelection.Forget();
    FDropTargetIndex = -1;
    FItems->Clear();
}

void TCustomImgPanel::ShowEmptyGrid()
{
    FBitmap.fill(PanelColor());
    PaintBackground();
    UpdateScrollBar(true);
    Invalidate(FClient->rect());
}

void TCustomImgPanel::EnterFolderMode()
{
    if (!FWindowCreated)
        return;
    if (!FFolderPidl) {
        FFolder = TShellFolder::Desktop();
        FFolderPidl = imgshare::PidlClone(FDesktopPidl.get());
    }
    if (!BindFolder(FFolderPidl.get(), FFolder))
        return;
    RegisterDropTarget();
    SetCurrentDirectory();
    ReadFolder(true);
    FShellChangeNotification->Watch(FFolderPidl.get());
}

void TCustomImgPanel::EnterFileMode()
{
    if (!FWindowCreated)
        return;
    FShellChangeNotification->StopWatching();
    FFolder = TShellFolder::Desktop();
    RegisterDropTarget();
    ClearList();
    FSelection.Reset();
    FGrid.SetTopIndex(-1);
    ShowEmptyGrid();
}

void TCustomImgPanel::ReadFolder(bool reset)
{
    if (!FWindowCreated || FViewMode != imgshare::ivmFolder)
        return;
    // A re-read that keeps the position keeps the selection on the files that
    // are still there.
    const TPanelSelection::TPathMarks marks =
        reset ? TPanelSelection::TPathMarks{} : FSelection.RememberPaths(*FItems);
    ClearList();
    if (reset) {
        FGrid.SetTopIndex(0);
        FSelection.SetSelectedIndex(-1);
        FSelection.SetFocusIndex(0);
        FSelection.SetAnchorIndex(-1);
    }
    FItems->FillFromFolder();
    FItems->SortItems();
    if (!reset) {
        const int count = FItems->Count();
        int top = FGrid.TopIndex();
        if (top >= count)
            top = count - 1;
        FGrid.SetTopIndex(std::max(top, 0)); // back to the start of its row
        FSelection.RestorePaths(*FItems, marks);
    }
    if (OnChangeFolder)
        OnChangeFolder(this);
    FFileImage->ResumeWork();
    UpdateScrollBar(reset);
    PaintBackground();
    SetTopIndex(FGrid.TopIndex());
}

void TCustomImgPanel::SortItems()
{
    // The selection stays on the same items at their new places.
    const TPanelSelection::TItemMarks marks = FSelection.RememberItems(*FItems);
    FItems->SortItems();
    FSelection.RestoreItems(*FItems, marks);
}

void TCustomImgPanel::SetFolder(const QString &path)
{
    if (FViewMode != imgshare::ivmFolder)
        return;
    const platform::TPidl pidl = TShellFolder::Desktop()->ParseDisplayName(path);
    if (pidl)
        SetFolderPidl(pidl.get());
}

void TCustomImgPanel::SetFolderPidl(const std::uint8_t *pidl)
{
    if (!pidl || FViewMode != imgshare::ivmFolder)
        return;
    if (FFolderPidl && TShellFolder::Desktop()->CompareIDs(0, pidl, FFolderPidl.get()) == 0)
        return;
    FShellChangeNotification->StopWatching();
    try {
        ClearList();
        std::shared_ptr<TShellFolder> folder;
        if (!BindFolder(pidl, folder)) {
            // Not a folder: the old one stays, shown empty until it is read again.
            FShellChangeNotification->Watch(FFolderPidl.get());
            FSelection.Reset();
            FGrid.SetTopIndex(-1);
            ShowEmptyGrid();
            return;
        }
        FFolder = std::move(folder);
        FFolderPidl = imgshare::PidlClone(pidl);
        SetCurrentDirectory();
        ReadFolder(true);
        FShellChangeNotification->Watch(FFolderPidl.get());
    } catch (...) {
        FShellChangeNotification->Watch(FFolderPidl.get());
        throw;
    }
}

TPanelItem *TCustomImgPanel::InsertFile(const QString &path)
{
    TPanelItem *item = FItems->ItemFromPath(path);
    if (!item || path.isEmpty())
        return item;
    if (FGrid.TopIndex() == -1)
        FGrid.SetTopIndex(0);
    if (FWindowCreated) {
        const int index = FItems->Count() - 1;
        PaintImage(index);
        PaintCaption(index);
        InvalidateCell(index, 0);
    }
    return item;
}

TPanelItem *TCustomImgPanel::AddFile(const QString &path)
{
    TPanelItem *item = InsertFile(path);
    UpdateScrollBar(true);
    return item;
}

void TCustomImgPanel::ClearItems()
{
    if (FViewMode != imgshare::ivmFile)
        return;
    ClearList();
    FSelection.Reset();
    FGrid.SetTopIndex(-1);
    ShowEmptyGrid();
}

void TCustomImgPanel::Reload()
{
    FFileImage->StopWork();
    FItems->PurgeCachedThumbnails();
    if (FViewMode == imgshare::ivmFolder)
        ReadFolder(true);
    else
        ResetThumbnails();
}

void TCustomImgPanel::ResetThumbnails()
{
    FIconCache.Clear();
    if (FViewMode == imgshare::ivmFolder) {
        ReadFolder(true);
        return;
    }
    for (int i = 0; i < FItems->Count(); ++i) {
        TPanelItem &item = *FItems->Item(i);
        item.ClearCaches();
        item.SetThumbnailDone(false);
        item.SetBitmap(QImage());
        item.SetBitmapShared(false);
    }
    SetTopIndex(FGrid.TopIndex());
}

} // namespace imgpanel
