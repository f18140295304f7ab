#include "FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace platform
{

void FontSubstitutes::Install()
{
    // The designed faces are proportional: the proportional IPA face first, then
    // the fixed-pitch one, then another face with Japanese glyphs.
    const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Noto Sans CJK JP")};
    const QStringList names{QStringLiteral("MS UI Gothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                            QStringLiteral("MS PGothic")};
    for (const QString &name : names)
        QFont::insertSubstitutions(name, gothic);
}

} // namespace platform
