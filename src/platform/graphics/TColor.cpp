#include "TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform
{

namespace
{

QColor systemColor(int index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
        return pal.color(QPalette::Active, QPalette::Button);
    case 1:  // desktop
    case 12: // MDI work space
        return pal.color(QPalette::Active, QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
        return pal.color(QPalette::Active, QPalette::Highlight);
    case 3:  // inactive caption
    case 11: // inactive border
        return pal.color(QPalette::Inactive, QPalette::Midlight);
    case 4: // menu
    case 5: // window
        return pal.color(QPalette::Active, QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return pal.color(QPalette::Active, QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::Active, QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 10: // active border
    case 22: // 3D light
        return pal.color(QPalette::Active, QPalette::Light);
    case 16: // button shadow
        return pal.color(QPalette::Active, QPalette::Mid);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::Active, QPalette::ButtonText);
    case 19: // inactive caption text
        // A light grey in the classic scheme (212, 208, 200), under which
        // black text shows: the palette's inactive light shade, not its text.
        return pal.color(QPalette::Inactive, QPalette::Midlight);
    case 20: // button highlight
        return pal.color(QPalette::Active, QPalette::Light);
    case 23: // tooltip text
        return pal.color(QPalette::Active, QPalette::ToolTipText);
    case 24: // tooltip background
        return pal.color(QPalette::Active, QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

TColor FromQColor(const QColor &c)
{
    return TColor((c.blue() << 16) | (c.green() << 8) | c.red());
}

TColor ColorToRGB(TColor c)
{
    if (IsSystemColor(c))
        return FromQColor(systemColor(c & 0xFF));
    return c & 0x00FFFFFF;
}

QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace platform
