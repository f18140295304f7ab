#pragma once
// What "vostrel sheet" adds to a finished page on request: each tile's time
// in its bottom-right corner (--timestamps) and a band above the page naming
// the video (--header). Drawn on the page itself, so the text stays sharp at
// any page width. Stateless; needs a QGuiApplication (fonts), any one thread.
#include "TContactSheet.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace sheet
{

class TSheetAnnotation
{
public:
    // "h:mm:ss" of `ms`.
    static QString Clock(qint64 ms);
    // `ms` as `format` says, strftime-like for a length of time: %H hours
    // (two digits), %h hours, %M minutes (00-59), %m all minutes, %S seconds
    // (00-59), %s all seconds, %f milliseconds (three digits), %T "%H:%M:%S",
    // %% a "%"; other text as it is. Empty: Clock(ms).
    static QString Clock(qint64 ms, const QString &format);
    // Whether `format` uses only the conversions above.
    static bool ValidClockFormat(const QString &format);

    // Stamps `times[k]` (ms) on tile k of the page of `layout`, in `format`
    // (see Clock).
    static void StampTimes(QImage &page, TContactSheet::TLogoKind kind,
                           const TContactSheet::TLayout &layout, const QList<qint64> &times,
                           const QString &format = {});

    // `page` below a white band holding `lines`, the first in bold.
    static QImage WithHeader(const QImage &page, const QStringList &lines);
};

} // namespace sheet
