/*
 * Moves unscaled pixel blocks into a picture from another picture or from elsewhere in the same
 * one. Both functions first cut the request down to an area inside the pictures, returning when
 * nothing is left. Rows are then copied as raw bytes, which needs whole bytes per pixel; CopyImage
 * falls back to a painter otherwise.
 */
#include "imgpanel/ImageCopy.h"

#include <QPainter>
#include <cstring>

namespace imgpanel
{

void CopyImage(QImage &target, QPoint at, const QImage &source, const QRect &clip)
{
    const QRect placed(at, source.size());
    // With at (10,5), a 100x50 source and a clip of columns 20 to 49, the area starts at column 20
    // and reading starts at source column 10.
    const QRect area = placed.intersected(clip).intersected(target.rect());
    if (area.isEmpty())
        return;
    if (source.format() != target.format() || source.depth() % 8 != 0) {
        // Pixels, whatever device pixel ratio the two pictures carry.
        const qreal ratio = target.devicePixelRatio();
        target.setDevicePixelRatio(1.0);
        {
            QPainter painter(&target);
            // Source mode replaces the target's pixels, alpha included, instead of blending over
            // them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            QImage pixels = source;
            pixels.setDevicePixelRatio(1.0);
            painter.drawImage(area.topLeft(), pixels, area.translated(-at));
        }
        target.setDevicePixelRatio(ratio);
        return;
    }
    const int bytesPerPixel = source.depth() / 8;
    const std::size_t rowBytes = std::size_t(area.width()) * std::size_t(bytesPerPixel);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar *to = target.scanLine(y) + std::size_t(area.left()) * bytesPerPixel;
        const uchar *from =
            source.constScanLine(y - at.y()) + std::size_t(area.left() - at.x()) * bytesPerPixel;
        std::memcpy(to, from, rowBytes);
    }
}

void CopyRect(QImage &image, const QRect &from, QPoint to)
{
    const QRect source = from.intersected(image.rect());
    const QRect target = QRect(to, source.size()).intersected(image.rect());
    if (source.isEmpty() || target.isEmpty() || image.depth() % 8 != 0)
        return;
    const int bytesPerPixel = image.depth() / 8;
    const std::size_t rowBytes = std::size_t(target.width()) * std::size_t(bytesPerPixel);
    for (int y = 0; y < target.height(); ++y) {
        // The writable row first: it may detach the picture's data.
        uchar *dst = image.scanLine(target.top() + y) +
                     std::size_t(target.left()) * std::size_t(bytesPerPixel);
        const uchar *src = image.constScanLine(source.top() + y) +
                           std::size_t(source.left()) * std::size_t(bytesPerPixel);
        // memmove tolerates overlap within one row only: moving rows 0-9 down to 5 would overwrite
        // row 5 before it is read.
        std::memmove(dst, src, rowBytes);
    }
}

} // namespace imgpanel
