#include "RadioGroup.h"

#include <QFontMetrics>
#include <algorithm>

namespace platform
{

TRadioGroup::TRadioGroup(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

void TRadioGroup::SetItems(const QStringList &items)
{
    qDeleteAll(FButtons);
    FButtons.clear();
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        connect(button, &QRadioButton::clicked, this, &TRadioGroup::Click);
        button->show();
        FButtons.append(button);
    }
    arrangeButtons();
}

void TRadioGroup::SetColumns(int columns)
{
    FColumns = std::max(1, columns);
    arrangeButtons();
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]->isChecked())
            return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    for (int i = 0; i < FButtons.size(); ++i) {
        // Radio buttons of one parent exclude each other only while one is being
        // checked; unchecking the chosen one needs exclusivity off for a moment.
        FButtons[i]->setAutoExclusive(false);
        FButtons[i]->setChecked(i == index);
        FButtons[i]->setAutoExclusive(true);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

// Items run down the columns, the rows sharing the area below the caption evenly.
void TRadioGroup::arrangeButtons()
{
    if (FButtons.isEmpty())
        return;
    const int rows = (int(FButtons.size()) + FColumns - 1) / FColumns;
    const int top = QFontMetrics(font()).height();
    const int rowHeight = std::max(1, (height() - top - 2) / rows);
    const int columnWidth = std::max(1, (width() - 16) / FColumns);
    for (int i = 0; i < FButtons.size(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        FButtons[i]->setGeometry(8 + column * columnWidth, top + row * rowHeight, columnWidth,
                                 rowHeight);
    }
}

} // namespace platform
