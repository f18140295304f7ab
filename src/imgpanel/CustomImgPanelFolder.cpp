// TCustomImgPanel: the two view modes, reading and re-reading the folder,
// sorting, adding and clearing items, reload and refresh.
#include "imgpanel/CustomImgPanel.h"

#include "imgpanel/KeptPictures.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelItems.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/View.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <QDir>
#include <algorithm>

namespace imgpanel
{

using platform::TShellFolder;

namespace
{

// Sets a flag for the life of the scope and restores it after, also on a throw.
class TFlagScope
{
public:
    TFlagScope(bool &flag, bool value) : FFlag(flag), FOld(flag) { FFlag = value; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

} // namespace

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
    // Nothing may keep an index into the items about to be freed (a re-read
    // that keeps the editor points it at the item's new index afterwards).
    if (!FKeepEditor)
        CancelEdit();
    FThumbnailWorkers->StopWork();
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
    // are still there, the pictures of the files that did not change and the
    // editor of an item that still exists.
    const TPanelSelection::TPathMarks marks =
        reset ? TPanelSelection::TPathMarks{} : FSelection.RememberPaths(*FItems);
    TKeptPictures pictures;
    QString edited;
    QRect editedCaption;
    if (!reset) {
        pictures.Remember(*FItems);
        edited = EditedPath();
        if (!edited.isEmpty())
            editedCaption = FItems->Item(FEditor->ItemIndex())->CaptionRect();
    } else {
        FPastePending = false;
    }
    const TFlagScope keepEditor(FKeepEditor, !edited.isEmpty());
    ClearList();
    if (reset) {
        FGrid.SetTopIndex(0);
        FSelection.SetSelectedIndex(-1);
        FSelection.SetFocusIndex(0);
        FSelection.SetAnchorIndex(-1);
    }
    FItems->FillFromFolder();
    FItems->SortItems();
    int editedIndex = -1;
    if (!reset) {
        const int count = FItems->Count();
        // The position stays, but never past the last full page: after items
        // at the end went away the last page is filled again.
        const int top = std::min(FGrid.TopIndex(), FGrid.ScrollMaximum(count) * FGrid.Columns());
        FGrid.SetTopIndex(std::max(std::min(top, count - 1), 0)); // back to the start of its row
        const QHash<QString, int> where = TPanelSelection::IndexByPath(*FItems);
        pictures.Restore(*FItems, where);
        FSelection.RestorePaths(*FItems, marks, where);
        SelectPasted(where);
        editedIndex = edited.isEmpty() ? -1 : where.value(edited, -1);
    }
    if (OnChangeFolder)
        OnChangeFolder(this);
    FThumbnailWorkers->ResumeWork();
    UpdateScrollBar(reset);
    PaintBackground();
    SetTopIndex(FGrid.TopIndex());
    if (!edited.isEmpty())
        FollowEditor(editedIndex, editedCaption);
}

QString TCustomImgPanel::EditedPath() const
{
    if (!FEditor || !FEditor->isVisible())
        return {};
    TPanelItem *item = Item(FEditor->ItemIndex());
    return item ? item->FullPath() : QString();
}

void TCustomImgPanel::FollowEditor(int index, const QRect &oldCaption)
{
    if (index < 0) {
        CancelEdit(); // its file is gone
        return;
    }
    FEditor->SetItemIndex(index);
    if (FGrid.VisibleSlot(index) != -1)
        FEditor->move(FEditor->pos() + FItems->Item(index)->CaptionRect().topLeft() -
                      oldCaption.topLeft());
}

void TCustomImgPanel::BeginPasteSelection()
{
    FPasteKnown.clear();
    for (int i = 0; i < FItems->Count(); ++i)
        FPasteKnown.insert(FItems->Item(i)->FullPath());
    FPastePending = true;
    FPasteJoined = false;
}

void TCustomImgPanel::SelectPasted(const QHash<QString, int> &where)
{
    if (!FPastePending)
        return;
    std::vector<int> pasted;
    for (auto it = where.cbegin(); it != where.cend(); ++it) {
        if (!FPasteKnown.contains(it.key()))
            pasted.push_back(it.value());
    }
    if (pasted.empty())
        return;
    // The pasted items replace the selection; later arrivals of the same paste
    // join them.
    std::sort(pasted.begin(), pasted.end());
    if (!FPasteJoined)
        FSelection.Clear(*FItems);
    FPasteJoined = true;
    for (const int index : pasted) {
        FSelection.Add(*FItems, index);
        FPasteKnown.insert(FItems->Item(index)->FullPath());
    }
    FSelection.SetSelectedIndex(pasted.front());
    FSelection.SetFocusIndex(pasted.front());
    FSelection.SetAnchorIndex(pasted.front());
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
        // Without empty cells the slot was blank: the item's cell is drawn.
        if (!FEmptyCells) {
            PaintFrame(index);
            PaintCellBorder(index);
        }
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

void TCustomImgPanel::SetNameFilter(const QString &text)
{
    if (text == FView->DispTypes().NameFilter())
        return;
    FView->DispTypes().SetNameFilter(text);
    FolderChanged();
}

void TCustomImgPanel::Reload()
{
    FThumbnailWorkers->StopWork();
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
