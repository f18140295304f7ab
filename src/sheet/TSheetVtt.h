#pragma once
// What "vostrel sheet --vtt" writes for web players' seek previews: a sprite
// holding every frame as a small tile, ten across, and a WebVTT file whose
// cues give, for each stretch of the video, the part of the sprite that shows
// it ("sprite.jpg#xywh=X,Y,W,H"). Each frame stands for the stretch from
// halfway after the frame before it to halfway before the next one.
// Stateless; any thread.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace sheet
{

class TSheetVtt
{
public:
    static constexpr int TileWidth = 160;
    static constexpr int Columns = 10;

    // The size of one tile for frames shown at `shown` (TileWidth wide).
    static QSize Tile(const QSize &shown);
    // The sprite of `frames`, each fitted into a tile of `tile`, on black.
    static QImage Sprite(const QList<QImage> &frames, const QSize &tile);
    // The WebVTT text for frames at `times` (ms) of a video `length` ms long,
    // in the sprite `spriteName` (its name relative to the WebVTT file).
    static QByteArray Cues(const QList<qint64> &times, qint64 length, const QString &spriteName,
                           const QSize &tile);
};

} // namespace sheet
