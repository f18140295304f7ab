/*
 * Fills a combo box from a fixed table of named colours, giving each item a swatch as its icon and
 * its colour value as item data. Selected and SetSelected work on that data, not on names or
 * positions, so the table's order only decides how the list reads and which entry starts selected.
 */
#include "ColorBox.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace platform
{

namespace
{

struct NamedColor {
    const char *name;
    // Red is the low byte and blue the high one: 0x0000FF is Red, 0xFF0000 is Blue.
    TColor color;
};

constexpr std::array kColors{
    // Standard colours.
    NamedColor{"Black", 0x000000}, NamedColor{"Maroon", 0x000080}, NamedColor{"Green", 0x008000},
    NamedColor{"Olive", 0x008080}, NamedColor{"Navy", 0x800000}, NamedColor{"Purple", 0x800080},
    NamedColor{"Teal", 0x808000}, NamedColor{"Gray", 0x808080}, NamedColor{"Silver", 0xC0C0C0},
    NamedColor{"Red", 0x0000FF}, NamedColor{"Lime", 0x00FF00}, NamedColor{"Yellow", 0x00FFFF},
    NamedColor{"Blue", 0xFF0000}, NamedColor{"Fuchsia", 0xFF00FF}, NamedColor{"Aqua", 0xFFFF00},
    NamedColor{"White", 0xFFFFFF},
    // Extended colours.
    NamedColor{"Money Green", 0xC0DCC0}, NamedColor{"Sky Blue", 0xF0CAA6},
    NamedColor{"Cream", 0xF0FBFF}, NamedColor{"Medium Gray", 0xA4A0A0},
    // System colours.
    NamedColor{"Scroll Bar", clScrollBar}, NamedColor{"Background", clBackground},
    NamedColor{"Active Caption", clActiveCaption},
    NamedColor{"Inactive Caption", clInactiveCaption}, NamedColor{"Menu", clMenu},
    NamedColor{"Window", clWindow}, NamedColor{"Window Frame", clWindowFrame},
    NamedColor{"Menu Text", clMenuText}, NamedColor{"Window Text", clWindowText},
    NamedColor{"Caption Text", clCaptionText}, NamedColor{"Active Border", clActiveBorder},
    NamedColor{"Inactive Border", clInactiveBorder},
    NamedColor{"Application Workspace", clAppWorkSpace}, NamedColor{"Highlight", clHighlight},
    NamedColor{"Highlight Text", clHighlightText}, NamedColor{"Button Face", clBtnFace},
    NamedColor{"Button Shadow", clBtnShadow}, NamedColor{"Gray Text", clGrayText},
    NamedColor{"Button Text", clBtnText},
    NamedColor{"Inactive Caption Text", clInactiveCaptionText},
    NamedColor{"Button Highlight", clBtnHighlight}, NamedColor{"3D Dark Shadow", cl3DDkShadow},
    NamedColor{"3D Light", cl3DLight}, NamedColor{"Info Text", clInfoText},
    NamedColor{"Info Background", clInfoBk}};

QPixmap swatch(TColor color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(ToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline of width 13 covers pixels 0 to 13, the pixmap's outer edge.
    painter.drawRect(0, 0, 13, 13);
    return pixmap;
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(QSize(14, 14));
    // The value is stored as an int because SetSelected searches with an int. Swatches are painted
    // once, here.
    for (const NamedColor &entry : kColors)
        addItem(QIcon(swatch(entry.color)), QString::fromLatin1(entry.name),
                QVariant::fromValue(int(entry.color)));
    setCurrentIndex(0);
    // The activated signal comes from the user's choice only, so SetSelected does not trigger
    // Click.
    connect(this, &QComboBox::activated, this, &TColorBox::Click);
}

TColor TColorBox::Selected() const
{
    // With no current item the data is invalid and toInt gives 0, which is Black.
    return TColor(currentData().toInt());
}

void TColorBox::SetSelected(TColor color)
{
    const int index = findData(QVariant::fromValue(int(color)));
    // A colour outside the table gives -1, and the selection stays as it was.
    if (index >= 0)
        setCurrentIndex(index);
}

} // namespace platform
