#pragma once
// Runs "vostrel sheet" over its videos: `Jobs` worker threads take the videos
// one at a time, each with a player of its own, and grab every sheet's
// frames; the user-interface thread receives the frames, builds and writes
// each sheet (and keeps the captures when asked), and reports progress and
// each result as soon as it is known.
//
// Threads: a worker gets the options (a copy) and an index, and sends back
// plain values (names, frames, texts) as queued calls to this object; it
// touches nothing the user-interface thread owns. Every wait is bounded: a
// worker that shows no sign of life for StallLimit (a player that stopped
// answering in a frame grab or its shutdown) is given up: its sheet fails,
// its thread is left to the end of the process (Abandoned()), and the other
// workers take the remaining videos. When no worker thread can be started
// the videos are worked on by this thread. Run() returns once every worker
// has ended or been given up and every result has been handled.
#include "TContactSheet.h"
#include "TSheetFrames.h"
#include "TSheetOptions.h"
#include "TSheetSource.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace sheet
{

class TSheetProgress;

class TSheetBatch : public QObject
{
    Q_OBJECT
public:
    // A worker silent this long (ms) is given up: longer than an open and a
    // seek that both run into the player's own limit.
    static constexpr int StallLimit = 2 * platform::TFrameGrabber::Timeout + 10000;

    enum class TOutcome { Written, Skipped, Failed };
    struct TResult {
        QString Label;
        TOutcome Outcome = TOutcome::Failed;
        QString Message;      // the sheet's path, or why there is none
        int Input = 0;        // the argument's position
        int Order = 0;        // the title's place within its DVD, longest first
        QString Source;       // the argument
        QString Output;       // the sheet's path, when known
        qint64 Duration = -1; // the video's length in ms; -1 when unknown
        qint64 GrabMs = 0;    // time spent reading its frames
        qint64 WriteMs = 0;   // time spent building and writing the sheet
    };

    // `stallLimit`: how long (ms) a worker may stay silent before it is given up.
    TSheetBatch(const TSheetOptions &options, TSheetProgress &progress,
                int stallLimit = StallLimit);
    ~TSheetBatch() override;

    // "sheet written to ", "skipped: " or "failed: ", put before a result's message.
    static QString OutcomeText(TOutcome outcome);

    // Makes every sheet; one result per sheet or per argument that gives
    // none, in argument order (a DVD's titles longest first).
    QList<TResult> Run();
    // The results known so far, in the same order.
    QList<TResult> Done() const;

    // Whether a worker was given up and still runs: the process must then end
    // without waiting for it.
    bool Abandoned() const { return FAbandoned; }

protected:
    // The thread a worker runs `work` on. It may fail to start (the system
    // refuses to create it); the batch then goes on without it. Tests make
    // threads the system refuses here.
    virtual std::unique_ptr<QThread> MakeThread(std::function<void()> work);
    // Reads the frames of one sheet, on a worker thread; a player that stops
    // answering holds the worker up here. Tests hold a worker up here.
    virtual QList<TSheetFrames::TTile> ReadFrames(TSheetFrames &frames, const QStringList &segments,
                                                  const TSheetFrames::TGrabOptions &options,
                                                  const std::function<void(int)> &progress);

private:
    // What a worker sends back for one sheet.
    struct TGrabbed {
        TResult Result;
        TSheetUnit Unit;
        QList<TSheetFrames::TTile> Tiles;
        QStringList Facts; // header lines
    };
    struct TWorker {
        std::unique_ptr<QThread> Thread;
        std::atomic<qint64> Beat{0}; // FClock time of its last sign of life
        std::atomic<bool> GivenUp{false};
        bool Ended = false;
        QMutex Lock;
        TResult Current; // the sheet it works on (under Lock)
    };

    const TSheetOptions FOptions;
    TSheetProgress &FProgress;
    const int FStallLimit;
    std::atomic<int> FNext{0};
    QList<TResult> FResults;
    // The sheets written in this run, by device and inode: their videos.
    QHash<QPair<quint64, quint64>, QString> FWritten;
    QSet<int> FFinished; // progress ids with a result
    TContactSheet FSheet;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
    QElapsedTimer FClock;
    bool FAbandoned = false;
    int FStarted = 0; // workers started
    int FEnded = 0;   // of them, ended or given up
    QEventLoop *FLoop = nullptr;

    // Worker side.
    void Work(TWorker &me);
    void WorkOn(TWorker &me, int input, TSheetFrames &frames);
    void GrabUnit(TWorker &me, TGrabbed &grabbed, TSheetFrames &frames);
    QList<TSheetUnit> LongestFirst(TWorker &me, const QList<TSheetUnit> &units,
                                   TSheetFrames &frames);
    void Post(TWorker &me, TGrabbed grabbed);
    void PostStage(TWorker &me, int id, const QString &label, const QString &text);
    void PostStep(TWorker &me, int id, const QString &text);
    void PostExpect(TWorker &me, int count);
    void SetCurrent(TWorker &me, const TResult &result);

    // User-interface side.
    int StartWorkers();
    void Watch();
    void CheckEnded();
    void GiveUpStalled();
    void FailUnstarted(const QString &reason);
    void Finish(TGrabbed grabbed);
    void WriteSheet(TGrabbed &grabbed);
    // The page of the grid's worth of frames from frame `first` on.
    QImage MakePage(const TGrabbed &grabbed, int first = 0);
    void WritePages(const TGrabbed &grabbed, const QString &output);
    void WriteVtt(const TGrabbed &grabbed, const QString &output);
    void KeepCaptures(const QList<TSheetFrames::TTile> &tiles);
    static int ProgressId(int input, int order) { return input * 1000 + order; }
};

} // namespace sheet
