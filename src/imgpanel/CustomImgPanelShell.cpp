// TCustomImgPanel: the shell's context menu, its clipboard and delete verbs,
// dropping files on the panel and dragging the selection out.
#include "imgpanel/CustomImgPanel.h"

#include "imgshare/DefaultExec.h"
#include "imgshare/FileDataObject.h"
#include "imgshare/ImgPopupMenu.h"
#include "imgshare/PanelItems.h"
#include "imgshare/PidlRoutines.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/ShellClipboard.h"
#include "platform/shellui/ShellContextMenu.h"
#include "platform/shellui/ShellDataObject.h"
#include "platform/shellui/ShellDropTarget.h"
#include "platform/shellui/XdndSelection.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace imgpanel
{

namespace
{

// How often a drag that rests near an edge scrolls, and how often the panel
// looks whether it rests there.
constexpr qint64 AutoScrollInterval = 300;
constexpr int AutoScrollPoll = 50;

// The shell's menu flag of every member of a context menu type.
std::uint32_t MenuFlags(imgshare::TContextMenuType type, bool readOnly)
{
    using namespace imgshare;
    const struct {
        TContextMenuTypeMember member;
        std::uint32_t flag;
    } table[] = {
        {ictNormal, platform::CMF_NORMAL},       {ictDefaultOnly, platform::CMF_DEFAULTONLY},
        {ictVerbsOnly, platform::CMF_VERBSONLY}, {ictExplore, platform::CMF_EXPLORE},
        {ictNoverbs, platform::CMF_NOVERBS},     {ictCanRename, platform::CMF_CANRENAME},
        {ictNoDefault, platform::CMF_NODEFAULT}, {ictIncludeStatic, platform::CMF_INCLUDESTATIC},
        {ictReserved, platform::CMF_RESERVED},
    };
    std::uint32_t flags = 0;
    for (const auto &entry : table) {
        if (!(type & ContextMenuBit(entry.member)))
            continue;
        if (entry.member == ictCanRename && readOnly)
            continue;
        flags |= entry.flag;
    }
    return flags;
}

// The drop effect the keys ask for: Ctrl copies, Ctrl+Shift links, else a move.
Qt::DropAction EffectFromKeys(Qt::KeyboardModifiers keys)
{
    if (!(keys & Qt::ControlModifier))
        return Qt::MoveAction;
    return (keys & Qt::ShiftModifier) ? Qt::LinkAction : Qt::CopyAction;
}

Qt::DropActions DragActions(imgshare::TDragType type)
{
    Qt::DropActions actions;
    if (type & imgshare::idtCopy)
        actions |= Qt::CopyAction;
    if (type & imgshare::idtMove)
        actions |= Qt::MoveAction;
    if (type & imgshare::idtLink)
        actions |= Qt::LinkAction;
    return actions;
}

} // namespace

// ---- Drop target ----

void TCustomImgPanel::RegisterDropTarget()
{
    if (!FWindowCreated || !FDefaultExec->DropTarget() || FDropRegistered)
        return;
    FClient->setAcceptDrops(true);
    FDropRegistered = true;
}

void TCustomImgPanel::RevokeDropTarget()
{
    if (!FDropRegistered)
        return;
    FClient->setAcceptDrops(false);
    FDropTargetIndex = -1;
    FDropRegistered = false;
}

std::unique_ptr<platform::TShellDropTarget> TCustomImgPanel::GetShellDropTarget(int index) const
{
    if (index == -1) {
        if (FViewMode != imgshare::ivmFolder || !FFolderPidl)
            return nullptr;
        const QString path = GetFolderPath();
        return path.isEmpty() ? nullptr : std::make_unique<platform::TShellDropTarget>(path);
    }
    TPanelItem *item = Item(index);
    const auto folder = item ? item->ParentFolder() : nullptr;
    return folder && item->Pidl() ? platform::TShellDropTarget::ForChild(*folder, item->Pidl())
                                  : nullptr;
}

std::unique_ptr<platform::TShellDropTarget> TCustomImgPanel::DropTargetAt(const QPoint &point,
                                                                          int &target) const
{
    target = -1;
    if (TPanelItem *item = HitTest(point.x(), point.y())) {
        // An ordinary file cell takes nothing; a folder cell takes the drop.
        target = item->Index();
        if (!item->HasAttributes(platform::SFGAO_DROPTARGET))
            return nullptr;
        if (auto shell = GetShellDropTarget(target))
            return shell;
        target = -1;
        return GetShellDropTarget(-1);
    }
    if (!FItems->FolderHasAttributes(platform::SFGAO_DROPTARGET) &&
        !imgshare::PidlIsDesktop(FFolderPidl.get()))
        return nullptr;
    return GetShellDropTarget(-1);
}

Qt::DropAction TCustomImgPanel::FileEvent(const TFileDropTargetEvent &event, const QMimeData *data,
                                          Qt::KeyboardModifiers keys, Qt::MouseButtons buttons,
                                          const QPoint &point, Qt::DropAction effect)
{
    if (!event)
        return effect;
    imgshare::TFileDataObject files(data);
    bool accept = true;
    event(this, &files, keys, buttons, FClient->mapToGlobal(point), accept);
    return accept ? effect : Qt::IgnoreAction;
}

void TCustomImgPanel::DragEnter(QDragEnterEvent &event)
{
    FDragFiles.clear();
    FScrollTick.invalidate();
    const QStringList files = platform::TShellClipboard::LocalFiles(event.mimeData());
    if (files.isEmpty()) {
        // Drags without a file list are not for the panel.
        event.ignore();
        return;
    }
    FDragFiles = files;
    FDragKeys = event.modifiers();
    FDragButtons = event.buttons();
    Qt::DropAction effect = EffectFromKeys(FDragKeys);
    if (FViewMode == imgshare::ivmFile && effect == Qt::MoveAction)
        effect = Qt::CopyAction;
    const QPoint point = event.position().toPoint();
    effect = FileEvent(OnFileDragEnter, event.mimeData(), FDragKeys, FDragButtons, point, effect);
    FLastDragPoint = point;
    FAutoScrollTimer->start(AutoScrollPoll);
    event.setDropAction(effect);
    event.accept();
}

void TCustomImgPanel::DragOver(QDragMoveEvent &event)
{
    if (FDragFiles.isEmpty()) {
        event.ignore();
        return;
    }
    const QPoint point = event.position().toPoint();
    FDragKeys = event.modifiers();
    FDragButtons = event.buttons();
    Qt::DropAction effect = Qt::IgnoreAction;
    int target = -1;
    bool forwarded = false;
    if (FViewMode == imgshare::ivmFolder) {
        if (auto shell = DropTargetAt(point, target)) {
            shell->DragEnter(event.mimeData(), FDragKeys, FDragButtons, point,
                             event.possibleActions());
            effect = shell->DragOver(event.mimeData(), FDragKeys, FDragButtons, point,
                                     event.possibleActions());
            shell->DragLeave();
            forwarded = true;
        }
    } else {
        // Dropped files stay where they are: a move is reported as a copy.
        effect = EffectFromKeys(FDragKeys);
        if (effect == Qt::MoveAction)
            effect = Qt::CopyAction;
        if (!(event.possibleActions() & effect))
            effect = Qt::IgnoreAction;
    }
    FDropTargetIndex = forwarded ? target : -1;
    effect = FileEvent(OnFileDragOver, event.mimeData(), FDragKeys, FDragButtons, point, effect);
    FLastDragPoint = point;
    DragAutoScroll(point);
    event.setDropAction(effect);
    if (effect == Qt::IgnoreAction)
        event.ignore();
    else
        event.accept();
}

void TCustomImgPanel::DragLeave()
{
    FAutoScrollTimer->stop();
    FDropTargetIndex = -1;
    FDragFiles.clear();
    if (OnFileDragLeave)
        OnFileDragLeave(this);
}

void TCustomImgPanel::Drop(QDropEvent &event)
{
    FAutoScrollTimer->stop();
    Qt::DropAction effect = Qt::IgnoreAction;
    if (!FDragFiles.isEmpty()) {
        const QPoint point = event.position().toPoint();
        const Qt::KeyboardModifiers keys = event.modifiers();
        effect =
            FileEvent(OnFileDragDrop, event.mimeData(), keys, FDragButtons, point, Qt::CopyAction);
        if (effect != Qt::IgnoreAction) {
            if (FViewMode == imgshare::ivmFile)
                effect = DropFilesAsItems(imgshare::TFileDataObject(event.mimeData()).Files())
                             ? Qt::CopyAction
                             : Qt::IgnoreAction;
            else
                effect = DropOnShell(event, keys, point);
        }
    }
    FDropTargetIndex = -1;
    FDragFiles.clear();
    // A drop the panel did not carry out is answered "ignored": the source must
    // never delete files after a move that did not happen.
    event.setDropAction(effect);
    if (effect == Qt::IgnoreAction)
        event.ignore();
    else
        event.accept();
}

bool TCustomImgPanel::DropFilesAsItems(const QStringList &files)
{
    for (const QString &file : files)
        InsertFile(file);
    UpdateScrollBar(true);
    return true;
}

Qt::DropAction TCustomImgPanel::DropOnShell(QDropEvent &event, Qt::KeyboardModifiers keys,
                                            const QPoint &point)
{
    // The panel's own left-button drag released over itself does nothing.
    if (FDragState == dsLeftDrag)
        return Qt::IgnoreAction;
    // The target is the cell under the pointer now: a re-read since the last
    // move may have put another item there.
    int target = -1;
    const std::unique_ptr<platform::TShellDropTarget> shell = DropTargetAt(point, target);
    if (!shell)
        return Qt::IgnoreAction;
    const Qt::DropActions possible = event.possibleActions();
    if (shell->DragEnter(event.mimeData(), FDragKeys, FDragButtons, point, possible) ==
            Qt::IgnoreAction ||
        shell->DragOver(event.mimeData(), FDragKeys, FDragButtons, point, possible) ==
            Qt::IgnoreAction)
        return Qt::IgnoreAction;
    // The drop returns to the source at once; work still running then makes
    // the panel read its folder again when it ends.
    const auto returned = std::make_shared<bool>(false);
    const Qt::DropAction done =
        shell->StartDrop(event.mimeData(), keys, FDragButtons, point, possible,
                         [after = ReadAfterJob(returned)](Qt::DropAction) { after(); });
    *returned = true;
    if (done != Qt::IgnoreAction)
        ReadAfterVerb();
    return done;
}

void TCustomImgPanel::DragAutoScroll(const QPoint &point)
{
    if (!FScrollBar)
        return;
    const int h = QFontMetrics(font()).height();
    const int m = FScrollBarWidget->minimum() == FScrollBarWidget->maximum()
                      ? 0
                      : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool top = point.y() < h;
    const bool bottom = point.y() > FClient->height() - m - h;
    if (!top && !bottom)
        return;
    if (FScrollTick.isValid() && FScrollTick.elapsed() < AutoScrollInterval)
        return;
    OnScrollAction(top ? QAbstractSlider::SliderSingleStepSub
                       : QAbstractSlider::SliderSingleStepAdd);
    FScrollTick.start();
}

bool TCustomImgPanel::PasteFiles()
{
    const QStringList files = platform::TShellClipboard::Files();
    if (files.isEmpty())
        return false;
    return DropFilesAsItems(files);
}

// ---- Dragging out ----

void TCustomImgPanel::MouseMove(QMouseEvent &event)
{
    if (FDragState != dsLeftPressed && FDragState != dsRightPressed)
        return;
    const Qt::MouseButton button = FDragState == dsLeftPressed ? Qt::LeftButton : Qt::RightButton;
    if (!(event.buttons() & button) || event.position().toPoint() == FDragOrigin)
        return;
    FDragState = FDragState == dsLeftPressed ? dsLeftDrag : dsRightDrag;
    FRightClickPending = false; // a right drag opens no menu
    FSelectOnRelease = -1;      // the selection was dragged: it stays
    std::unique_ptr<QMimeData> data = GetSelectionDataObject();
    if (data) {
        // The drag object belongs to Qt: a drop in another program asks for
        // the file list after exec has returned, so the object must outlive
        // this call. Qt frees it once that drop is finished (the client, its
        // parent, at the latest).
        auto *drag = new QDrag(FClient.get());
        // X11 programs that Qt's drag would refuse get the file list too.
        platform::TXdndSelection::Offer(*data);
        drag->setMimeData(data.release()); // the drag owns it now
        // Every effect DragType allows is offered; the drop target picks one
        // from the keys (a plain drag proposes a move, Ctrl a copy, Ctrl+Shift
        // a link, as the panel's own drop side reads them). A move took the
        // files out of the shown folder.
        const Qt::DropAction done =
            drag->exec(DragActions(FDefaultExec->DragType()), Qt::MoveAction);
        platform::TXdndSelection::Ended();
        if (done == Qt::MoveAction)
            ReadAfterVerb();
    }
    // The drag loop took the button release: the drag is over either way.
    FDragState = dsIdle;
}

std::unique_ptr<QMimeData> TCustomImgPanel::GetSelectionDataObject()
{
    const int count = FItems->BuildSelectionPidls();
    std::unique_ptr<QMimeData> data;
    if (count > 0 && FFolder)
        data = platform::TShellDataObject::Create(*FFolder, FItems->SelectionPidls().data(), count);
    FItems->FreePidls();
    return data;
}

// ---- Context menu and verbs ----

void TCustomImgPanel::DoContextPopup(const QPoint &point, bool &handled)
{
    if (OnContextPopup)
        OnContextPopup(this, point, handled);
    if (!handled) {
        if (TPanelItem *item = SelectedItem()) {
            if (FViewMode == imgshare::ivmFolder) {
                const int count = FItems->BuildSelectionPidls();
                if (count > 0) {
                    // The menu object copies what it needs: the list may change
                    // while the menu is open.
                    auto menu = std::make_unique<platform::TShellContextMenu>(
                        FFolder, FItems->SelectionPidls().data(), count);
                    FItems->FreePidls();
                    ShowShellContextMenu(*menu, point);
                    handled = true;
                } else {
                    FItems->FreePidls();
                }
            } else if (const auto folder = item->ParentFolder(); folder && item->Pidl()) {
                const std::uint8_t *one[] = {item->Pidl()};
                platform::TShellContextMenu menu(folder, one, 1);
                ShowShellContextMenu(menu, point);
                handled = true;
            }
        }
    }
    if (!handled && FPopupMenu)
        FPopupMenu->popup(FClient->mapToGlobal(point));
}

void TCustomImgPanel::ShowShellContextMenu(platform::TShellContextMenu &shell, const QPoint &point)
{
    shell.OnRename = [this] {
        if (TPanelItem *item = SelectedItem())
            item->BeginEdit();
    };
    QMenu *menu = FImgPopupMenu->PopupMenu();
    std::unique_ptr<QMenu> own;
    if (!menu) {
        own = std::make_unique<QMenu>(this);
        menu = own.get();
    }
    const int base = int(menu->actions().size());
    if (FImgPopupMenu->Enabled())
        shell.QueryContextMenu(menu, FImgPopupMenu->ShellMenuPos(), base + 1, 0x7FFF,
                               MenuFlags(FImgPopupMenu->ContextMenuType(), FReadOnly));
    const QPointer<QAction> chosen = menu->exec(FClient->mapToGlobal(point));
    // The application's own items ran through their own signals; a shell entry
    // is found by identity, so closing the menu without a choice runs nothing.
    shell.RemoveEntries();
    if (chosen && shell.Owns(chosen)) {
        const auto returned = std::make_shared<bool>(false);
        shell.OnJobEnd = ReadAfterJob(returned);
        shell.OnTrashed = OnTrashed;
        RunShellAction([&shell, &chosen] { return shell.InvokeAction(chosen); },
                       shell.VerbOf(chosen) == QLatin1String("paste"));
        *returned = true;
        ReadAfterVerb();
    }
}

bool TCustomImgPanel::InvokeVerb(const QString &verb)
{
    const auto returned = std::make_shared<bool>(false);
    const bool done = RunShellVerb(verb, ReadAfterJob(returned));
    *returned = true;
    // Copy and cut only fill the clipboard; a delete or paste that failed
    // part-way may still have changed some files.
    if (verb == QLatin1String("delete") || verb == QLatin1String("paste"))
        ReadAfterVerb();
    return done;
}

void TCustomImgPanel::ReadAfterVerb()
{
    if (FViewMode == imgshare::ivmFolder)
        FolderChanged();
}

std::function<void()> TCustomImgPanel::ReadAfterJob(std::shared_ptr<const bool> returned)
{
    // A job that ended before the call that started it returned is read
    // after by that call, as any verb; one still running then is read when it
    // ends, if the panel still exists.
    return [panel = QPointer<TCustomImgPanel>(this), returned = std::move(returned)] {
        if (*returned && panel)
            panel->ReadAfterVerb();
    };
}

bool TCustomImgPanel::RunShellVerb(const QString &verb, std::function<void()> onJobEnd)
{
    const bool folderMode = FViewMode == imgshare::ivmFolder;
    std::unique_ptr<platform::TShellContextMenu> shell;
    if (verb == QLatin1String("paste")) {
        // A paste goes into the shown folder itself: the menu object of the
        // folder as an item of its parent.
        if (!folderMode || !FFolderPidl || imgshare::PidlIsDesktop(FFolderPidl.get()))
            return false;
        std::shared_ptr<platform::TShellFolder> parent;
        const platform::TPidl parentPidl = imgshare::PidlParent(FFolderPidl.get());
        const platform::TPidl last = imgshare::PidlLast(FFolderPidl.get());
        if (!last || !BindFolder(parentPidl.get(), parent))
            return false;
        const std::uint8_t *one[] = {last.get()};
        std::uint32_t attributes = platform::SFGAO_FILESYSTEM;
        if (!parent->GetAttributesOf(one, 1, attributes) ||
            !(attributes & platform::SFGAO_FILESYSTEM) || !platform::TShellClipboard::HasFiles())
            return false;
        shell = std::make_unique<platform::TShellContextMenu>(parent, one, 1);
    } else {
        const int count = FItems->BuildSelectionPidls();
        if (count == 0) {
            FItems->FreePidls();
            return false;
        }
        if (folderMode) {
            const std::uint32_t mask =
                verb == QLatin1String("copy") ? platform::SFGAO_CANCOPY : platform::SFGAO_CANDELETE;
            if (!FItems->PidlsHaveAttributes(mask)) {
                FItems->FreePidls();
                return false;
            }
        }
        shell = std::make_unique<platform::TShellContextMenu>(
            FFolder, FItems->SelectionPidls().data(), count);
        FItems->FreePidls();
    }
    shell->OnJobEnd = std::move(onJobEnd);
    shell->OnTrashed = OnTrashed;
    return RunShellAction([&shell, &verb] { return shell->InvokeVerb(verb); },
                          verb == QLatin1String("paste"));
}

bool TCustomImgPanel::RunShellAction(const std::function<bool()> &action, bool paste)
{
    if (!paste)
        return action();
    // The pasted items are selected once they are listed (the caller reads
    // the folder again at once; files of a paste still running join later).
    BeginPasteSelection();
    const bool done = action();
    if (!done)
        FPastePending = false;
    return done;
}

} // namespace imgpanel
