/*
 * Turns the results of a batch into a JSON text and stores it in a file. Json makes one record per
 * result, in the order given, with null where a value is unknown or does not apply. Write passes
 * that text to QSaveFile, so the target is replaced only once the whole report has been written.
 */
#include "TSheetReport.h"

#include "TFileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace sheet
{

QByteArray TSheetReport::Json(const QList<TSheetBatch::TResult> &results, qint64 elapsedMs,
                              bool interrupted)
{
    // Indexed by the outcome's numeric value, so the order here must match that of
    // TSheetBatch::TOutcome.
    static const char *const statuses[] = {"written", "skipped", "failed"};
    QJsonArray records;
    for (const TSheetBatch::TResult &result : results) {
        const bool written = result.Outcome == TSheetBatch::TOutcome::Written;
        struct stat st {
        };
        // A written sheet's path is taken as it is; for other outcomes the disk is asked first.
        const bool output =
            !result.Output.isEmpty() && (written || TFileName::Lstat(result.Output, st));
        QJsonObject record{
            {QStringLiteral("input"), result.Source},
            {QStringLiteral("label"), result.Label},
            {QStringLiteral("output"), output ? QJsonValue(result.Output) : QJsonValue()},
            {QStringLiteral("status"), QLatin1String(statuses[int(result.Outcome)])},
            {QStringLiteral("reason"), written ? QJsonValue() : result.Message},
            {QStringLiteral("duration_ms"),
             result.Duration >= 0 ? QJsonValue(double(result.Duration)) : QJsonValue()},
            {QStringLiteral("timings"),
             QJsonObject{{QStringLiteral("grab_ms"), double(result.GrabMs)},
                         {QStringLiteral("write_ms"), double(result.WriteMs)}}},
        };
        records.append(record);
    }
    const QJsonObject report{{QStringLiteral("tool"), QStringLiteral("vostrel sheet")},
                             {QStringLiteral("elapsed_ms"), double(elapsedMs)},
                             {QStringLiteral("interrupted"), interrupted},
                             {QStringLiteral("videos"), records}};
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

bool TSheetReport::Write(const QString &path, const QList<TSheetBatch::TResult> &results,
                         qint64 elapsedMs, QString &error, bool interrupted)
{
    const QByteArray json = Json(results, elapsedMs, interrupted);
    QSaveFile file(path);
    // A short write counts as a failure too. Without commit the temporary file is discarded and an
    // existing report stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit())
        return true;
    error = file.errorString();
    return false;
}

} // namespace sheet
