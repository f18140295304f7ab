#pragma once
// The fonts the windows were designed with, by name and height in pixels. The
// names are mapped to installed faces by platform::FontSubstitutes.
#include <QFont>
#include <QString>

namespace app
{

inline QFont DesignFont(const QString &family, int pixelHeight)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    return font;
}

inline QFont UiGothic(int pixelHeight)
{
    return DesignFont(QStringLiteral("MS UI Gothic"), pixelHeight);
}

inline QFont PGothic(int pixelHeight)
{
    return DesignFont(QStringLiteral("ＭＳ Ｐゴシック"), pixelHeight);
}

} // namespace app
