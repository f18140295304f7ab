/*
 * Presents the panel to assistive programs as a list whose children are numbered by their place on
 * screen, while cells are cached by item index. FirstShown is the offset between the two
 * numberings, and child, indexOfChild and AnnounceFocus convert with it. Scrolling therefore
 * changes which cells are children without making existing cell interfaces anew.
 */
#include "imgpanel/PanelAccessible.h"

#include "imgpanel/CustomImgPanel.h"
#include "imgpanel/PanelCellAccessible.h"

#include <algorithm>

namespace imgpanel
{

namespace
{

QAccessibleInterface *PanelFactory(const QString &, QObject *object)
{
    // The panel declares no meta-object of its own: Qt asks for "QWidget".
    auto *widget = qobject_cast<QWidget *>(object);
    // The dynamic cast picks out panels among plain widgets; null leaves the object to Qt's other
    // factories.
    if (auto *panel = dynamic_cast<TCustomImgPanel *>(widget))
        return new TPanelAccessible(panel);
    return nullptr;
}

} // namespace

TPanelAccessible::TPanelAccessible(TCustomImgPanel *panel)
    : QAccessibleWidget(panel, QAccessible::List)
{
}

TPanelAccessible::~TPanelAccessible()
{
    for (const QAccessible::Id id : std::as_const(FCells))
        QAccessible::deleteAccessibleInterface(id);
}

void TPanelAccessible::InstallFactory()
{
    // The static's initialiser runs on the first call only, so repeated calls install nothing
    // more.
    static const bool installed = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    (void)installed;
}

TCustomImgPanel *TPanelAccessible::Panel() const
{
    return static_cast<TCustomImgPanel *>(widget());
}

int TPanelAccessible::FirstShown() const
{
    return std::max(Panel()->TopIndex(), 0);
}

int TPanelAccessible::ShownCount() const
{
    const int count = Panel()->Items().Count();
    // With 60 items, the first shown at 55 and room for 12, the count is 5. A top index past the
    // end gives a negative difference, which becomes 0.
    return std::clamp(std::min(Panel()->VisibleCount(), count - FirstShown()), 0, count);
}

QAccessibleInterface *TPanelAccessible::Cell(int index) const
{
    if (index < 0 || index >= Panel()->Items().Count())
        return nullptr;
    // Qt's cache is asked by id, so one index keeps one interface even when the item behind it is
    // replaced.
    if (const auto found = FCells.constFind(index); found != FCells.cend())
        return QAccessible::accessibleInterface(*found);
    auto *cell = new TPanelCellAccessible(Panel(), index);
    FCells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TPanelAccessible::childCount() const
{
    return ShownCount();
}

QAccessibleInterface *TPanelAccessible::child(int index) const
{
    if (index < 0 || index >= ShownCount())
        return nullptr;
    return Cell(FirstShown() + index);
}

int TPanelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const TPanelCellAccessible *>(child);
    if (!cell)
        return -1;
    const int slot = cell->Index() - FirstShown();
    return slot >= 0 && slot < ShownCount() ? slot : -1;
}

QAccessibleInterface *TPanelAccessible::childAt(int x, int y) const
{
    QWidget *client = Panel()->Client();
    // Qt passes screen coordinates, but HitTest works in those of the client.
    const QPoint at = client->mapFromGlobal(QPoint(x, y));
    TPanelItem *item = Panel()->HitTest(at.x(), at.y());
    return item ? Cell(item->Index()) : nullptr;
}

QAccessibleInterface *TPanelAccessible::focusChild() const
{
    if (!Panel()->hasFocus())
        return nullptr;
    const int focus = Panel()->Selection().FocusIndex();
    // A focused item scrolled out of view is no child at the moment, so it is not reported.
    return focus >= FirstShown() && focus < FirstShown() + ShownCount() ? Cell(focus) : nullptr;
}

QString TPanelAccessible::text(QAccessible::Text t) const
{
    QString value = QAccessibleWidget::text(t);
    // An empty folder says so.
    if (t == QAccessible::Description && value.isEmpty() && Panel()->Items().Count() == 0)
        value = Panel()->EmptyText();
    return value;
}

void TPanelAccessible::AnnounceFocus(TCustomImgPanel *panel, int index)
{
    if (!QAccessible::isActive())
        return;
    auto *list = dynamic_cast<TPanelAccessible *>(QAccessible::queryAccessibleInterface(panel));
    if (!list)
        return;
    // Events name a child by slot: item 14 with 10 shown first is slot 4, the number child()
    // accepts. Items off screen are not announced.
    const int slot = index - list->FirstShown();
    if (slot < 0 || slot >= list->ShownCount())
        return;
    QAccessibleEvent selection(list, QAccessible::Selection);
    selection.setChild(slot);
    QAccessible::updateAccessibility(&selection);
    // Selection can change without keyboard focus, so the focus event is sent only when the panel
    // has it.
    if (panel->hasFocus()) {
        QAccessibleEvent focus(list, QAccessible::Focus);
        focus.setChild(slot);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace imgpanel
