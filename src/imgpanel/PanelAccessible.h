#pragma once
// The image panel as screen readers see it (Qt's accessibility, AT-SPI on
// Linux): a list whose children are the cells on screen, each named by its
// caption (the file's name), selected and focused as the panel shows them,
// and described by its place in the folder ("12 of 60"). The panel announces
// focus and selection changes to the list's children (AnnounceFocus).
// Threading: user-interface thread only. Ownership: Qt's accessibility cache
// owns the interfaces; the list deletes the cells' interfaces it made.
#include <QAccessibleWidget>
#include <QHash>

namespace imgpanel
{

class TCustomImgPanel;

class TPanelAccessible : public QAccessibleWidget
{
public:
    explicit TPanelAccessible(TCustomImgPanel *panel);
    ~TPanelAccessible() override;

    // Installs the factory that gives every panel this interface (once).
    static void InstallFactory();
    // Tells the screen reader that the item at `index` has the focus and
    // whether the selection changed.
    static void AnnounceFocus(TCustomImgPanel *panel, int index);

    TCustomImgPanel *Panel() const;
    // The cell interface of the item at `index` (an index into the panel's
    // items), made once and kept until the list goes.
    QAccessibleInterface *Cell(int index) const;
    // The item index of the first cell on screen, and how many there are.
    int FirstShown() const;
    int ShownCount() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    mutable QHash<int, QAccessible::Id> FCells;
};

} // namespace imgpanel
