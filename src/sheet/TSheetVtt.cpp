/*
 * Lays out preview tiles in a fixed grid and writes the cue text that points into it. A tile size
 * from Tile goes to both Sprite and Cues, and the two place frame k by the same column and row
 * arithmetic, so their lists must have the same order and length.
 */
#include "TSheetVtt.h"

#include "TSheetAnnotation.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sheet
{

QSize TSheetVtt::Tile(const QSize &shown)
{
    // Without a usable size the tile is 16:9, 160x90. Otherwise 720x480 gives 106.67, rounded to
    // 107, and a very flat frame still gets one row.
    if (shown.isEmpty())
        return {TileWidth, TileWidth * 9 / 16};
    return {TileWidth,
            std::max(1, int(std::lround(double(TileWidth) * shown.height() / shown.width())))};
}

QImage TSheetVtt::Sprite(const QList<QImage> &frames, const QSize &tile)
{
    const int count = std::max(1, int(frames.size()));
    const int columns = std::min(Columns, count);
    // Rounds up: 23 frames give (23 + 9) / 10 = 3 rows.
    const int rows = (count + Columns - 1) / Columns;
    QImage sprite(columns * tile.width(), rows * tile.height(), QImage::Format_RGB32);
    sprite.fill(Qt::black);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int k = 0; k < frames.size(); ++k) {
        const QImage small = frames[k].scaled(tile, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QPoint cell(k % Columns * tile.width(), k / Columns * tile.height());
        painter.drawImage(
            cell + QPoint((tile.width() - small.width()) / 2, (tile.height() - small.height()) / 2),
            small);
    }
    return sprite;
}

QByteArray TSheetVtt::Cues(const QList<qint64> &times, qint64 length, const QString &spriteName,
                           const QSize &tile)
{
    static const QString format = QStringLiteral("%T.%f");
    QByteArray text = "WEBVTT\n";
    for (int k = 0; k < times.size(); ++k) {
        // Times 0, 1000, 3000 with length 4000 give cues 0-500, 500-2000 and 2000-4000.
        const qint64 start = k == 0 ? 0 : (times[k - 1] + times[k]) / 2;
        const qint64 end =
            k + 1 == times.size() ? std::max(length, times[k] + 1) : (times[k] + times[k + 1]) / 2;
        text += "\n" + TSheetAnnotation::Clock(start, format).toUtf8() + " --> " +
                TSheetAnnotation::Clock(end, format).toUtf8() + "\n" +
                QStringLiteral("%1#xywh=%2,%3,%4,%5\n")
                    .arg(spriteName)
                    .arg(k % Columns * tile.width())
                    .arg(k / Columns * tile.height())
                    .arg(tile.width())
                    .arg(tile.height())
                    .toUtf8();
    }
    return text;
}

} // namespace sheet
