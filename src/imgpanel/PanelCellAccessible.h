#pragma once
// One cell of the image panel for screen readers: a list item named by the
// cell's caption (the file's name), with the selected and focused states the
// panel draws and its place in the folder as description.
// Threading: user-interface thread only. Ownership: made and registered by
// its list (TPanelAccessible), which deletes it.
#include <QAccessibleInterface>
#include <QPointer>

namespace imgpanel
{

class TCustomImgPanel;

class TPanelCellAccessible : public QAccessibleInterface
{
public:
    TPanelCellAccessible(TCustomImgPanel *panel, int index);

    int Index() const { return FIndex; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    QPointer<QWidget> FWidget;
    TCustomImgPanel *FPanel;
    int FIndex;
};

} // namespace imgpanel
