/*
 * Formats times as text and draws them, and a header band, onto a page. StampTimes draws into the
 * page it is given, placing each text by the layout's tile grid, while WithHeader returns a new,
 * taller image. Stamping has to come first: the band moves the tiles down, and the grid positions
 * would no longer fit.
 */
#include "TSheetAnnotation.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace sheet
{

QString TSheetAnnotation::Clock(qint64 ms)
{
    // Negative times count as 0 and fractions of a second are cut: 3725999 ms is 3725 s, shown as
    // 1:02:05.
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool TSheetAnnotation::ValidClockFormat(const QString &format)
{
    for (qsizetype at = 0; at < format.size(); ++at)
        if (format[at] == QLatin1Char('%') &&
            (++at >= format.size() || !QStringLiteral("HhMmSsfT%").contains(format[at])))
            return false;
    return true;
}

QString TSheetAnnotation::Clock(qint64 ms, const QString &format)
{
    if (format.isEmpty())
        return Clock(ms);
    const qint64 total = std::max<qint64>(0, ms);
    const qint64 s = total / 1000;
    const auto two = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    QString text;
    for (qsizetype at = 0; at < format.size(); ++at) {
        // A lone "%" at the end is copied as text, which also keeps the ++at below within the
        // format.
        if (format[at] != QLatin1Char('%') || at + 1 >= format.size()) {
            text += format[at];
            continue;
        }
        switch (format[++at].unicode()) {
        case 'H':
            text += two(s / 3600);
            break;
        case 'h':
            text += QString::number(s / 3600);
            break;
        case 'M':
            text += two(s / 60 % 60);
            break;
        case 'm':
            // Not wrapped at 60: 3725 s gives 62 here, but 02 for %M.
            text += QString::number(s / 60);
            break;
        case 'S':
            text += two(s % 60);
            break;
        case 's':
            text += QString::number(s);
            break;
        case 'f':
            text += QStringLiteral("%1").arg(total % 1000, 3, 10, QLatin1Char('0'));
            break;
        case 'T':
            text += two(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') +
                    two(s % 60);
            break;
        // "%%" ends up here and gives one "%"; an unknown conversion leaves just its letter.
        default:
            text += format[at];
        }
    }
    return text;
}

void TSheetAnnotation::StampTimes(QImage &page, TContactSheet::TLogoKind kind,
                                  const TContactSheet::TLayout &layout, const QList<qint64> &times,
                                  const QString &format)
{
    const QSize size = TContactSheet::PageSize(kind, layout);
    // Factors from the unscaled tile grid to page pixels: a page half as wide as its columns times
    // TileWidth has sx 0.5.
    const double sx = double(size.width()) / (layout.Columns * TContactSheet::TileWidth);
    const double sy = double(size.height()) / (layout.Rows * TContactSheet::TileHeight);
    QFont font;
    font.setPixelSize(std::max(9, int(std::lround(12 * TContactSheet::Scale(layout)))));
    QPainter painter(&page);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Surplus times are ignored, and cells without a time get no stamp.
    const int count = std::min<int>(layout.Slots(), int(times.size()));
    for (int k = 0; k < count; ++k) {
        const QPoint tile = TContactSheet::TilePosition(k, layout);
        const QString text = Clock(times[k], format);
        // Dark box, light text, at the cell's bottom-right corner.
        const int right = int((tile.x() + TContactSheet::TileWidth) * sx) - 2;
        const int bottom = int((tile.y() + TContactSheet::TileHeight) * sy) - 2;
        // The box is 6 pixels wider than the text, which is centred, so 3 are left on each side.
        const QRect box(right - metrics.horizontalAdvance(text) - 6, bottom - metrics.height(),
                        metrics.horizontalAdvance(text) + 6, metrics.height());
        painter.fillRect(box, QColor(0, 0, 0, 160));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

QImage TSheetAnnotation::WithHeader(const QImage &page, const QStringList &lines)
{
    QFont font;
    // One fiftieth of the width: 24 pixels at 1200, and 11 for pages narrower than 600.
    font.setPixelSize(std::max(11, page.width() / 50));
    QFont bold = font;
    bold.setBold(true);
    const int lineHeight = QFontMetrics(font).height() + 2;
    // The 12 are 6 pixels above the first line and 6 below the last.
    const int band = lineHeight * int(lines.size()) + 12;
    QImage out(page.width(), page.height() + band, page.format());
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, band, page);
    painter.setPen(Qt::black);
    for (int n = 0; n < lines.size(); ++n) {
        painter.setFont(n == 0 ? bold : font);
        // The text keeps 8 pixels from either edge. It is shortened by the metrics of the font
        // just set, as bold runs wider, and in the middle, so that its start and end stay
        // readable.
        painter.drawText(
            QRect(8, 6 + n * lineHeight, page.width() - 16, lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(painter.font()).elidedText(lines[n], Qt::ElideMiddle, page.width() - 16));
    }
    return out;
}

} // namespace sheet
