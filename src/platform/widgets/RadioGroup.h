#pragma once
// TRadioGroup: a captioned group of radio buttons laid out in columns, one of
// which (ItemIndex) is chosen. Click is emitted when the user picks an item;
// setting ItemIndex in code emits nothing. A QWidget owned by its parent;
// user-interface thread only.
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QStringList>

namespace platform
{

class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRadioGroup(const QString &caption, QWidget *parent = nullptr);

    void SetItems(const QStringList &items);
    int Count() const { return int(FButtons.size()); }
    QRadioButton *Button(int index) const { return FButtons.at(index); }

    int Columns() const { return FColumns; }
    void SetColumns(int columns);

    // Index of the chosen item, -1 when none is chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrangeButtons();

    QList<QRadioButton *> FButtons;
    int FColumns = 1;
};

} // namespace platform
