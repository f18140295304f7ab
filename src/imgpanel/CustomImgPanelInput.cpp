// TCustomImgPanel: hit testing, the selection, the key tables, the mouse
// buttons, focus marks and the end of an in-place edit.
#include "imgpanel/CustomImgPanel.h"
#include "imgpanel/PanelAccessible.h"

#include "imgshare/DefaultExec.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/View.h"
#include "platform/shellui/ShellPrompts.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

namespace imgpanel
{

namespace
{

bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

// The letter of a Ctrl command key. A Latin layout gives the letter itself;
// a key of another script (Cyrillic, Greek, ...) counts as the Latin letter at
// the same place of the keyboard, found by its X key code (as a shortcut works
// on any layout where virtual key codes follow the keyboard's places).
int CommandLetter(const QKeyEvent &event)
{
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || key < 0x100)
        return key;
    // X key codes (evdev + 8) of the letters the panel's commands use.
    static const struct {
        quint32 code;
        int key;
    } places[] = {
        {38, Qt::Key_A}, {54, Qt::Key_C}, {31, Qt::Key_I}, {55, Qt::Key_V}, {53, Qt::Key_X}};
    for (const auto &place : places) {
        if (event.nativeScanCode() == place.code)
            return place.key;
    }
    return key;
}

bool IsMenuKey(int key, Qt::KeyboardModifiers shift)
{
    return key == Qt::Key_Menu ||
           (key == Qt::Key_F10 && (shift & (Qt::ShiftModifier | Qt::ControlModifier |
                                            Qt::AltModifier)) == Qt::ShiftModifier);
}

// Without MultiSelect a click is always plain.
Qt::KeyboardModifiers ClickShift(Qt::KeyboardModifiers shift, bool multiSelect)
{
    return multiSelect ? shift : shift & ~(Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

// ---- Hit testing ----

TPanelItem *TCustomImgPanel::HitTest(int x, int y) const
{
    const TGridMetrics &m = FGrid.Metrics();
    if (FItems->Count() == 0 || x < m.SpacingX || y < m.SpacingY)
        return nullptr;
    int column = -1;
    for (int k = 0; k < FGrid.Columns(); ++k) {
        const int left = m.ColumnPitch() * k + m.SpacingX;
        if (left > x)
            return nullptr; // in the spacing between two boxes
        if (left + m.CellWidth >= x) {
            column = k;
            break;
        }
    }
    int row = -1;
    for (int r = 0; r < FGrid.Rows(); ++r) {
        const int top = m.RowPitch() * r + m.SpacingY;
        if (top > y)
            return nullptr;
        if (top + m.RowPitch() - m.SpacingY >= y) {
            row = r;
            break;
        }
    }
    if (column < 0 || row < 0)
        return nullptr;
    const int index = row * FGrid.Columns() + column + std::max(FGrid.TopIndex(), 0);
    if (index >= FItems->Count())
        return nullptr;
    TPanelItem *item = FItems->Item(index);
    const QRect caption = item->CaptionRect();
    if (FView->ShowCaptions() && y > caption.top()) {
        // Beside a short caption nothing is hit (right and bottom exclusive).
        if (x < caption.left() || x >= caption.left() + caption.width() ||
            y >= caption.top() + caption.height())
            return nullptr;
    }
    return item;
}

// ---- Selection ----

void TCustomImgPanel::SelectIndex(int index, Qt::KeyboardModifiers shift, bool focusOnly)
{
    if (index < 0 || index >= FItems->Count())
        return;
    if (const int old = FSelection.FocusIndex(); old != -1) {
        FSelection.SetFocusIndex(-1);
        PaintCaption(old);
        InvalidateCell(old, 0);
    }
    FSelection.SetFocusIndex(index);
    const bool withShift = shift & Qt::ShiftModifier;
    const bool withCtrl = shift & Qt::ControlModifier;
    if (withShift) {
        const int anchor = std::max(FSelection.AnchorIndex(), 0);
        FSelection.Clear(*FItems);
        for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i)
            FSelection.Add(*FItems, i);
    } else if (withCtrl) {
        if (!focusOnly) {
            if (FItems->Item(index)->Selected())
                FSelection.Remove(*FItems, index);
            else
                FSelection.Add(*FItems, index);
        }
    } else {
        FSelection.Clear(*FItems);
        FSelection.Add(*FItems, index);
    }
    FItems->Item(index)->MakeVisible();
    if (!withShift)
        FSelection.SetAnchorIndex(index);
    if (focusOnly && withCtrl && !withShift) {
        PaintCaption(index);
        InvalidateCell(index, 0);
        TPanelAccessible::AnnounceFocus(this, index);
        return;
    }
    FSelection.SetSelectedIndex(index);
    TPanelAccessible::AnnounceFocus(this, index);
    if (OnSelectItem)
        OnSelectItem(this, FItems->Item(index));
}

void TCustomImgPanel::ClearSelection()
{
    FSelection.Clear(*FItems);
    FSelection.SetSelectedIndex(-1);
}

void TCustomImgPanel::SelectAll()
{
    if (!FMultiSelect)
        return;
    // Listed in index order, whatever was selected before.
    FSelection.Forget();
    for (int i = 0; i < FItems->Count(); ++i)
        FSelection.Add(*FItems, i);
}

void TCustomImgPanel::InvertSelection()
{
    if (!FMultiSelect)
        return;
    FSelection.Forget();
    for (int i = 0; i < FItems->Count(); ++i) {
        if (FItems->Item(i)->Selected())
            FItems->Item(i)->SetSelected(false);
        else
            FSelection.Add(*FItems, i);
    }
}

void TCustomImgPanel::SelectOnly(int index)
{
    ClearSelection();
    if (index < 0 || index >= FItems->Count())
        return;
    FSelection.SetSelectedIndex(index);
    FSelection.Add(*FItems, index);
}

// ---- Keys ----

void TCustomImgPanel::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers shift = event->modifiers();
    int key = (shift & Qt::ControlModifier) ? CommandLetter(*event) : event->key();
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    if (key == 0)
        return;
    if (IsMenuKey(key, shift))
        ContextPopupAtFocus();
    else if (IsNavigationKey(key))
        KeyNavigate(key, shift);
    else
        KeyCommand(key, shift);
}

void TCustomImgPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // The keyboard's menu request (where the platform turns the Menu key into
    // one); a mouse request is answered at the right button's release.
    if (event->reason() == QContextMenuEvent::Keyboard)
        ContextPopupAtFocus();
    event->accept();
}

void TCustomImgPanel::ContextPopupAtFocus()
{
    QPoint point(0, 0);
    const int focus = FSelection.FocusIndex();
    if (TPanelItem *item = Item(focus >= 0 ? focus : FSelection.SelectedIndex())) {
        item->MakeVisible();
        point = item->ItemRect(TPanelItem::irPicture).center();
    }
    bool handled = false;
    DoContextPopup(point, handled);
}

bool TCustomImgPanel::focusNextPrevChild(bool)
{
    // The panel wants every key, Tab included, as a list control in a dialog does.
    return false;
}

void TCustomImgPanel::KeyNavigate(int key, Qt::KeyboardModifiers shift)
{
    const int n = FItems->Count();
    const int columns = FGrid.Columns();
    if (n == 0 || columns == 0)
        return;
    FPastePending = false;
    // Shift and Ctrl together count as Shift alone.
    if (shift & Qt::ShiftModifier)
        shift &= ~Qt::ControlModifier;
    // The keys extend the selection only as far as the mouse may: without
    // MultiSelect a move is always plain.
    const Qt::KeyboardModifiers moveShift = ClickShift(shift, FMultiSelect);
    const int f = std::max(FSelection.FocusIndex(), 0);
    const auto go = [&](int target) { SelectIndex(target, moveShift, true); };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (TPanelItem *item = SelectedItem())
            item->Execute();
        break;
    case Qt::Key_Space:
        SelectIndex(f, moveShift, false);
        break;
    case Qt::Key_PageUp: {
        int t = f - FGrid.VisibleCount();
        if (t < 0)
            t = f % columns;
        go(t);
        break;
    }
    case Qt::Key_PageDown: {
        const int t = f + FGrid.VisibleCount();
        if (t < n) {
            go(t);
            break;
        }
        const int lastRow = n / columns;
        const int lastRowStart = lastRow * columns;
        if (f / columns == lastRow) {
            PageDown();
        } else if (f + columns >= n) {
            ScrollToRowOf(f);
        } else {
            const int m = f % columns;
            const int below = lastRowStart + m;
            go(below < n ? below : below - columns);
        }
        break;
    }
    case Qt::Key_End:
        go(n - 1);
        break;
    case Qt::Key_Home:
        go(0);
        break;
    case Qt::Key_Left:
        if (f % columns != 0)
            go(f - 1);
        break;
    case Qt::Key_Up:
        if (f >= columns)
            go(f - columns);
        break;
    case Qt::Key_Right:
        if (f < n - 1 && (f + 1) % columns != 0)
            go(f + 1);
        break;
    case Qt::Key_Down:
        if (f <= n - columns - 1)
            go(f + columns);
        break;
    case Qt::Key_Delete:
        if (!FReadOnly && !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // A cancelled confirmation keeps the selection.
            if (InvokeVerb(QStringLiteral("delete")))
                SelectOnly(-1);
        }
        break;
    default:
        break;
    }
}

void TCustomImgPanel::KeyCommand(int key, Qt::KeyboardModifiers shift)
{
    if (shift & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
            SelectAll();
            break;
        case Qt::Key_C:
            InvokeVerb(QStringLiteral("copy"));
            break;
        case Qt::Key_I:
            InvertSelection();
            break;
        case Qt::Key_V:
            if (FReadOnly)
                break;
            if (FViewMode == imgshare::ivmFolder)
                InvokeVerb(QStringLiteral("paste"));
            else
                PasteFiles();
            break;
        case Qt::Key_X:
            if (!FReadOnly)
                InvokeVerb(QStringLiteral("cut"));
            break;
        default:
            break;
        }
        return;
    }
    if (key == Qt::Key_F2 && !FReadOnly)
        if (TPanelItem *item = SelectedItem())
            item->BeginEdit();
}

// ---- Mouse ----

bool TCustomImgPanel::ClientEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto &mouse = static_cast<QMouseEvent &>(*event);
        // A press of any button gives the panel the focus.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        MouseDown(mouse);
        return true;
    }
    case QEvent::MouseButtonRelease:
        MouseUp(static_cast<QMouseEvent &>(*event));
        return true;
    case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent &>(*event));
        return true;
    case QEvent::MouseButtonDblClick:
        DblClick(static_cast<QMouseEvent &>(*event));
        return true;
    case QEvent::Wheel:
        MouseWheel(static_cast<QWheelEvent &>(*event));
        return true;
    case QEvent::DragEnter:
        DragEnter(static_cast<QDragEnterEvent &>(*event));
        return true;
    case QEvent::DragMove:
        DragOver(static_cast<QDragMoveEvent &>(*event));
        return true;
    case QEvent::DragLeave:
        DragLeave();
        return true;
    case QEvent::Drop:
        Drop(static_cast<QDropEvent &>(*event));
        return true;
    case QEvent::ToolTip:
        ShowCaptionTip(static_cast<QHelpEvent &>(*event));
        return true;
    case QEvent::ContextMenu: {
        // Some platforms ask for the menu at the right button's press: the
        // menu waits for its release (MouseUp), so that a right drag can start.
        auto &menu = static_cast<QContextMenuEvent &>(*event);
        if (menu.reason() != QContextMenuEvent::Mouse)
            ContextPopupAtFocus();
        return true;
    }
    default:
        return false;
    }
}

void TCustomImgPanel::MouseDown(QMouseEvent &event)
{
    const QPoint point = event.position().toPoint();
    const Qt::KeyboardModifiers shift = ClickShift(event.modifiers(), FMultiSelect);
    FPastePending = false;
    FSelectOnRelease = -1;
    if (event.button() == Qt::LeftButton) {
        TPanelItem *item = HitTest(point.x(), point.y());
        if (!item) {
            ClearSelection();
            CancelEdit();
            return;
        }
        const int index = item->Index();
        const bool wasSelected = item->Selected();
        const bool skip = item->SkipNextEditClick();
        const bool plain = !(shift & (Qt::ShiftModifier | Qt::ControlModifier));
        if (wasSelected && plain && SelectedCount() > 1)
            FSelectOnRelease = index;
        else
            SelectIndex(index, shift, false);
        ArmDrag(point, Qt::LeftButton);
        if (FSelectOnRelease >= 0)
            return; // no caption edit in a selection of several
        if (wasSelected && plain) {
            if (skip)
                FItems->Item(index)->SetSkipNextEditClick(false);
            else
                ClickCaption(index, point);
            return;
        }
        CancelEdit();
    } else if (event.button() == Qt::RightButton) {
        FRightClickPending = true;
        TPanelItem *item = HitTest(point.x(), point.y());
        if (!item) {
            ClearSelection();
            return;
        }
        // A right press on a selected item keeps the whole selection.
        if (!item->Selected())
            SelectIndex(item->Index(), shift, false);
        ArmDrag(point, Qt::RightButton);
    }
}

void TCustomImgPanel::MouseUp(QMouseEvent &event)
{
    // A press that started no drag selects its item alone after all.
    if (event.button() == Qt::LeftButton && FSelectOnRelease >= 0 &&
        FSelectOnRelease < FItems->Count())
        SelectIndex(FSelectOnRelease, Qt::NoModifier, false);
    FSelectOnRelease = -1;
    FDragState = dsIdle;
    // A right click that started no drag opens the menu where it was released.
    if (event.button() == Qt::RightButton && FRightClickPending) {
        FRightClickPending = false;
        bool handled = false;
        DoContextPopup(event.position().toPoint(), handled);
    }
}

void TCustomImgPanel::DblClick(QMouseEvent &event)
{
    // Only the left button's double-click opens an item; the right one's
    // second press is a press (its release opens the menu), the middle's nothing.
    if (event.button() == Qt::RightButton)
        MouseDown(event);
    if (event.button() != Qt::LeftButton)
        return;
    FDragState = dsIdle;
    if (OnDblClick)
        OnDblClick(this);
    if (FDefaultExec->DblClick())
        if (TPanelItem *item = SelectedItem())
            item->Execute();
}

void TCustomImgPanel::MouseWheel(QWheelEvent &event)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, event.modifiers(), event.angleDelta().y(), event.position().toPoint(),
                     handled);
    event.setAccepted(handled);
}

void TCustomImgPanel::ShowCaptionTip(QHelpEvent &event)
{
    // The whole name of an item whose caption was cut to fit its cell.
    TPanelItem *item = HitTest(event.pos().x(), event.pos().y());
    if (!item || !CaptionCut(item->Index())) {
        QToolTip::hideText();
        event.ignore();
        return;
    }
    QToolTip::showText(event.globalPos(), item->ShownName(), FClient.get(),
                       item->ItemRect(TPanelItem::irCell));
}

void TCustomImgPanel::ClickCaption(int index, const QPoint &point)
{
    if (FReadOnly)
        return;
    TPanelItem *item = Item(index);
    if (!item)
        return;
    const QRect caption = item->CaptionRect();
    // All four edges count as inside.
    if (point.x() >= caption.left() && point.x() <= caption.left() + caption.width() &&
        point.y() >= caption.top() && point.y() <= caption.top() + caption.height())
        item->BeginEdit();
    else
        CancelEdit();
}

void TCustomImgPanel::ArmDrag(const QPoint &point, Qt::MouseButton button)
{
    if (!FDefaultExec->DropSource() || !SelectedItem())
        return;
    TPanelItem *item = HitTest(point.x(), point.y());
    if (item && item->Selected()) {
        FDragState = button == Qt::LeftButton ? dsLeftPressed : dsRightPressed;
        FDragOrigin = point;
    } else {
        FDragState = dsIdle;
        FDragOrigin = QPoint(0, 0);
    }
}

// ---- Focus ----

void TCustomImgPanel::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (FWindowCreated)
        RepaintMarkedCells();
}

void TCustomImgPanel::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (FWindowCreated)
        RepaintMarkedCells();
}

void TCustomImgPanel::RepaintMarkedCells()
{
    const int first = std::max(FGrid.TopIndex(), 0);
    for (int slot = 0; slot < FGrid.VisibleCount() && first + slot < FItems->Count(); ++slot) {
        const int index = first + slot;
        if (FItems->Item(index)->Selected() || index == FSelection.FocusIndex()) {
            PaintFrame(index);
            PaintCaption(index);
            InvalidateCell(index, 0);
        }
    }
}

// ---- Renaming ----

int TCustomImgPanel::IdOfPath(const QString &path) const
{
    for (int i = 0; i < FItems->Count(); ++i) {
        if (FItems->Item(i)->FullPath() == path)
            return FItems->Item(i)->Id();
    }
    return -1;
}

void TCustomImgPanel::EditDone()
{
    if (!FEditor->Modified())
        return;
    TPanelItem *edited = Item(FEditor->ItemIndex());
    if (!edited)
        return;
    int id = edited->Id();
    const QString path = edited->FullPath();
    // The panel's own rename must not make the watcher read the folder again.
    // Stopping waits for the watcher, and a change it was reporting meanwhile
    // re-reads the folder and frees every item: nothing of the item is used
    // past this point until it is looked up again by its Id.
    FShellChangeNotification->StopWatching();
    const auto watchAgain = [this] {
        if (FViewMode == imgshare::ivmFolder)
            FShellChangeNotification->Watch(FFolderPidl.get());
    };
    bool renamed = false;
    int index = -1;
    QString name = FEditor->Text();
    QString why;
    try {
        // A re-read made new items: the one of the same file takes the name.
        if (FItems->IndexOfId(id) == -1)
            id = IdOfPath(path);
        TPanelItem *item = Item(FItems->IndexOfId(id));
        if (item && OnEdited)
            OnEdited(this, item, name);
        // OnEdited may have changed the list too.
        index = FItems->IndexOfId(id);
        item = Item(index);
        renamed = item && item->Rename(name, &why);
    } catch (...) {
        watchAgain();
        throw;
    }
    watchAgain();
    if (renamed) {
        // In a folder the new name may sort elsewhere or leave the shown file kinds.
        if (FViewMode == imgshare::ivmFolder)
            ReadAfterVerb();
        else
            PaintCaption(index);
        return;
    }
    TPanelItem *item = Item(index);
    if (!item)
        return; // the file is gone
    // The reason first (its box takes the focus), then the editor again with
    // the name as typed, to be corrected or cancelled.
    platform::IShellPrompts::Current().ShowError(why);
    FEditor->Open(index, item->CaptionRect().adjusted(-2, -2, 2, 2), name);
    FEditor->SetModified(true);
}

} // namespace imgpanel
