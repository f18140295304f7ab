/*
 * Paints the program's icons and two larger pictures with QPainter instead of loading image files.
 * Each draw function marks one 16 x 16 icon; drawIcon prepares the pixmap and painter, runs the
 * function and wraps the result as a QIcon. MakeImageList runs the functions in table order, and
 * that order is the index by which an icon is picked. The snapshot placeholder and the emblem are
 * painted on a QImage of their own.
 */
#include "AppPictures.h"

#include "DesignFonts.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <functional>

namespace app
{

namespace
{

// Must equal the number of functions in the drawers table. A larger value would pad the table with
// null pointers, and calling one through std::function throws.
constexpr int kImageCount = 10;

// Hands `draw` a painter with no pen and a dark blue brush, so a plain shape needs no set-up. Each
// icon gets its own painter, so colours changed by one function do not reach the next.
QIcon drawIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 128));
    draw(painter);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

void drawPause(QPainter &p)
{
    // The bars fill x 3 to 6 and 9 to 12, leaving a two-pixel gap and equal margins of three.
    p.drawRect(3, 3, 4, 10);
    p.drawRect(9, 3, 4, 10);
}

void drawPlay(QPainter &p)
{
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
}

void drawStop(QPainter &p)
{
    p.setBrush(QColor(160, 0, 0));
    p.drawRect(3, 3, 10, 10);
}

void drawFullScreen(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    // The frame needed a pen and no fill; the two corner arrows need the reverse.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(QPolygon({QPoint(4, 5), QPoint(8, 5), QPoint(4, 9)}));
    p.drawPolygon(QPolygon({QPoint(12, 11), QPoint(8, 11), QPoint(12, 7)}));
}

void drawPicture(QPainter &p)
{
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QColor(64, 64, 64));
    p.drawRect(1, 3, 14, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(7, 6), QPoint(11, 12)}));
    p.setBrush(QColor(200, 160, 0));
    p.drawEllipse(10, 4, 3, 3);
}

void drawFolder(QPainter &p)
{
    p.setBrush(QColor(220, 180, 60));
    p.drawRect(1, 5, 14, 9);
    // The tab reaches down to y 6 while the body starts at y 5, so the overlap leaves no seam.
    p.drawRect(1, 3, 6, 3);
}

void drawGlobe(QPainter &p)
{
    p.setBrush(QColor(40, 110, 200));
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(2, 8, 14, 8);
}

void drawStepBack(QPainter &p)
{
    p.drawPolygon(QPolygon({QPoint(13, 3), QPoint(5, 8), QPoint(13, 13)}));
    p.drawRect(3, 3, 2, 10);
}

void drawStepForward(QPainter &p)
{
    p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(11, 8), QPoint(3, 13)}));
    p.drawRect(11, 3, 2, 10);
}

void drawSpeaker(QPainter &p)
{
    p.drawPolygon(QPolygon(
        {QPoint(2, 6), QPoint(5, 6), QPoint(10, 2), QPoint(10, 14), QPoint(5, 10), QPoint(2, 10)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock: the arc
    // starts at -60 degrees and sweeps 120, so it bulges to the right.
    p.drawArc(QRectF(8, 4, 6, 8), -60 * 16, 120 * 16);
}

} // namespace

QList<QIcon> MakeImageList()
{
    using Draw = void (*)(QPainter &);
    // The position is the image index: drawPause is third, so index 2, and drawPicture is last, so
    // 9. A function inserted in between shifts the indices after it.
    const Draw drawers[kImageCount] = {drawFolder,     drawGlobe,    drawPause,       drawPlay,
                                       drawStop,       drawStepBack, drawStepForward, drawSpeaker,
                                       drawFullScreen, drawPicture};
    QList<QIcon> images;
    for (Draw draw : drawers)
        images.append(drawIcon(draw));
    return images;
}

QImage SnapShotPlaceholder()
{
    QImage image(349, 256, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    QFont title = UiGothic(32);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Vostrel"));
    painter.setFont(UiGothic(10));
    // Pulls the right edge in by 6 and the bottom edge up by 4, so the text stands clear of the
    // corner.
    painter.drawText(image.rect().adjusted(0, 0, -6, -4), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("V1.6"));
    return image;
}

QImage Emblem()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 96), 1.5));
    painter.setBrush(QColor(40, 90, 170));
    painter.drawRoundedRect(QRectF(2, 6, 28, 20), 3, 3);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(12, 10), QPoint(23, 16), QPoint(12, 22)}));
    painter.setBrush(QColor(0, 0, 96));
    // x takes 4, 9, 14, 19, 24 and 29, which gives six squares along the top edge and six along
    // the bottom.
    for (int x = 4; x < 30; x += 5) {
        painter.drawRect(x, 7, 2, 2);
        painter.drawRect(x, 23, 2, 2);
    }
    return image;
}

} // namespace app
