#pragma once
// The JSON report of "vostrel sheet --report FILE": one record per sheet (or
// per argument that gives none), in argument order, with the input, the
// sheet's path, the status ("written", "skipped", "failed"), the reason, the
// video's length and the time spent; a record that is no written sheet names
// an output only when something is at that name. Written at the end of the
// run, or when the run is interrupted (then marked so, with the records of
// what was done), through a temporary file renamed over FILE. Stateless; any
// thread.
#include "TSheetBatch.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sheet
{

class TSheetReport
{
public:
    // The report's text.
    static QByteArray Json(const QList<TSheetBatch::TResult> &results, qint64 elapsedMs,
                           bool interrupted = false);
    // Writes it to `path`; false, with `error` set, when it cannot be.
    static bool Write(const QString &path, const QList<TSheetBatch::TResult> &results,
                      qint64 elapsedMs, QString &error, bool interrupted = false);
};

} // namespace sheet
