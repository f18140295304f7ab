#pragma once
// What "vostrel sheet" adds to a finished page on request: each tile's time
// in its bottom-right corner (--timestamps) and a band above the page naming
// the video (--header). Drawn on the page itself, so the text stays sharp at
// any page width. Stateless; needs a QGuiApplication (fonts), any one thread.
#include "TContactSheet.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace app
{

class TSheetAnnotation
{
public:
    // "h:mm:ss" of `ms`.
    static QString Clock(qint64 ms);

    // Stamps `times[k]` (ms) on tile k of the page of `layout`.
    static void StampTimes(QImage &page, TContactSheet::TLogoKind kind,
                           const TContactSheet::TLayout &layout, const QList<qint64> &times);

    // `page` below a white band holding `lines`, the first in bold.
    static QImage WithHeader(const QImage &page, const QStringList &lines);
};

} // namespace app
