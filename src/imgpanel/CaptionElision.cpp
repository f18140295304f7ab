/*
 * Shortens a file name to a pixel width by cutting inside its stem, so the extension stays
 * readable. Cuts fall only on grapheme boundaries, which keeps combined characters whole.
 */
#include "imgpanel/CaptionElision.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace imgpanel
{

namespace
{

// The positions between graphemes of `text`, 0 and its length included.
QList<qsizetype> graphemeBounds(const QString &text)
{
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        bounds.append(finder.position());
    return bounds;
}

} // namespace

QString ElideFileName(const QFontMetrics &metrics, const QString &name, int room)
{
    if (metrics.horizontalAdvance(name) <= room)
        return name;
    const QString ellipsis(QChar(0x2026));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts a hidden file's name, not an extension.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const int left =
        room - metrics.horizontalAdvance(ellipsis) - metrics.horizontalAdvance(extension);
    // With no extension, or no room beside it, the whole name is elided in the middle instead.
    if (extension.isEmpty() || left <= 0)
        return metrics.elidedText(name, Qt::ElideMiddle, room);
    const QString stem = name.left(dot);
    const QList<qsizetype> bounds = graphemeBounds(stem);
    // A third of what is left for the start, the rest for the end.
    QString head;
    for (qsizetype at : bounds) {
        if (metrics.horizontalAdvance(stem.left(at)) > left / 3)
            break;
        head = stem.left(at);
    }
    // The tail also gets what the head left unused: with `left` at 60 the head may take 20, and if
    // it takes 18 the tail has 42.
    const int tailRoom = left - metrics.horizontalAdvance(head);
    QString tail;
    // Stopping at the head's end keeps the two pieces from overlapping.
    for (auto at = bounds.crbegin(); at != bounds.crend() && *at >= head.size(); ++at) {
        if (metrics.horizontalAdvance(stem.mid(*at)) > tailRoom)
            break;
        tail = stem.mid(*at);
    }
    return head + ellipsis + tail + extension;
}

} // namespace imgpanel
