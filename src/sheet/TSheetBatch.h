#pragma once
// Runs "vostrel sheet" over its videos: `Jobs` worker threads take the videos
// one at a time, each with a player of its own, and grab every sheet's ten
// frames; the user-interface thread receives the frames, builds and writes
// each sheet (and keeps the captures when asked), and reports progress.
//
// Threads: a worker gets the options (a copy) and an index, and sends back
// plain values (names, frames, texts) as queued calls to this object; it
// touches nothing the user-interface thread owns. Run() returns once every
// worker has ended and every result has been handled.
#include "TContactSheet.h"
#include "TSheetOptions.h"
#include "TSheetSource.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <atomic>

namespace app
{

class TSheetFrames;
class TSheetProgress;

class TSheetBatch : public QObject
{
    Q_OBJECT
public:
    enum class TOutcome { Written, Skipped, Failed };
    struct TResult {
        QString Label;
        TOutcome Outcome = TOutcome::Failed;
        QString Message; // the sheet's path, or why there is none
        int Input = 0;   // the argument's position
        int Order = 0;   // the title's place within its DVD, longest first
    };

    TSheetBatch(const TSheetOptions &options, TSheetProgress &progress);

    // "sheet written to ", "skipped: " or "failed: ", put before a result's message.
    static QString OutcomeText(TOutcome outcome);

    // Makes every sheet; one result per sheet or per argument that gives
    // none, in argument order (a DVD's titles longest first).
    QList<TResult> Run();

private:
    // What a worker sends back for one sheet.
    struct TGrabbed {
        TResult Result;
        TSheetUnit Unit;
        QList<QImage> Frames;
    };

    const TSheetOptions FOptions;
    TSheetProgress &FProgress;
    std::atomic<int> FNext{0};
    QList<TResult> FResults;
    QSet<QString> FWritten; // sheets written in this run
    TContactSheet FSheet;

    // Worker side.
    void Work();
    void WorkOn(int input, TSheetFrames &frames);
    QList<TSheetUnit> LongestFirst(const QList<TSheetUnit> &units, TSheetFrames &frames);
    void Post(TGrabbed grabbed);
    void PostStage(int id, const QString &label, const QString &text);
    void PostStep(int id, const QString &text);

    // User-interface side.
    void Finish(TGrabbed grabbed);
    void WriteSheet(TGrabbed &grabbed);
    void KeepCaptures(const QList<QImage> &frames);
    static int ProgressId(int input, int order) { return input * 1000 + order; }
};

} // namespace app
