/*
 * Describes one panel cell to assistive programs. It holds just the panel and an item index and
 * looks the item up on each query, so answers follow the current list. Text, rectangle and state
 * check isValid first, because the list can shrink below the index.
 */
#include "imgpanel/PanelCellAccessible.h"

#include "imgpanel/CustomImgPanel.h"

#include <QCoreApplication>
#include <QWidget>

namespace imgpanel
{

TPanelCellAccessible::TPanelCellAccessible(TCustomImgPanel *panel, int index)
    : FWidget(panel), FPanel(panel), FIndex(index)
{
}

bool TPanelCellAccessible::isValid() const
{
    // FWidget is tested first, so the panel is not asked for its count without it.
    return FWidget && FIndex < FPanel->Items().Count();
}

QWindow *TPanelCellAccessible::window() const
{
    return FWidget ? FWidget->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TPanelCellAccessible::parent() const
{
    return FWidget ? QAccessible::queryAccessibleInterface(FWidget.data()) : nullptr;
}

QString TPanelCellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    TPanelItem *item = FPanel->Items().Item(FIndex);
    switch (t) {
    case QAccessible::Name:
        return item->ShownName();
    case QAccessible::Description:
        // The index counts from zero, so item 11 reads as 12.
        return QCoreApplication::translate("imgpanel::TPanelCellAccessible", "%1 of %2")
            .arg(FIndex + 1)
            .arg(FPanel->Items().Count());
    default:
        return {};
    }
}

QRect TPanelCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect cell = FPanel->Items().Item(FIndex)->ItemRect(TPanelItem::irCell);
    QWidget *client = FPanel->Client();
    return QRect(client->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State TPanelCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        // No item can be read here, so the other flags stay unset.
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.multiSelectable = FPanel->MultiSelect();
    state.selected = FPanel->Items().Item(FIndex)->Selected();
    const bool focusItem = FPanel->Selection().FocusIndex() == FIndex;
    state.focused = focusItem && FPanel->hasFocus();
    const QRect cell = rect();
    state.invisible = !FPanel->isVisible();
    // rect() is in screen coordinates and is mapped back to compare with the client; a partly
    // visible cell does not count as off screen.
    state.offscreen = !FPanel->Client()->rect().intersects(
        QRect(FPanel->Client()->mapFromGlobal(cell.topLeft()), cell.size()));
    return state;
}

} // namespace imgpanel
