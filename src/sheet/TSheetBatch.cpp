#include "TSheetBatch.h"

#include "TCaptureName.h"
#include "TFileName.h"
#include "TSheetAnnotation.h"
#include "TSheetProgress.h"
#include "TSheetVtt.h"
#include "TSheetWriter.h"
#include "platform/core/ReplaceFile.h"
#include "platform/drives/DriveMap.h"
#include "platform/graphics/BmpEncoder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace sheet
{

namespace
{

// The identity (device, inode) of what is at `path`, a symbolic link itself
// rather than what it points at; nullopt when nothing is there.
std::optional<QPair<quint64, quint64>> Identity(const QString &path)
{
    struct stat st {
    };
    if (!TFileName::Lstat(path, st))
        return std::nullopt;
    return QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}

// Why the sheet `output` of the video `source` is not to be written: a sheet
// of another video is at its name (failed: it is that video's sheet);
// something else is there and --force is not given (skipped), or it is no
// regular file that this tool wrote (failed). A sheet whose mark names no
// video (written by an older version) counts as this video's. A symbolic
// link at the name counts as taken whether or not it leads anywhere, and is
// never replaced: the sheet would land where it points.
std::optional<std::pair<TSheetBatch::TOutcome, QString>>
Blocked(const QString &output, bool force, const TSheetWriter::TSource &source)
{
    struct stat st {
    };
    if (!TFileName::Lstat(output, st))
        return std::nullopt;
    const auto mark = S_ISREG(st.st_mode) ? TSheetWriter::ReadMark(output) : std::nullopt;
    if (mark && mark->Known() && !mark->SameVideo(source))
        return std::pair(TSheetBatch::TOutcome::Failed,
                         QStringLiteral("%1 is the sheet of another video, %2; it is left alone "
                                        "(move it away, or write the sheets elsewhere)")
                             .arg(output, mark->Video));
    if (!force)
        return std::pair(
            TSheetBatch::TOutcome::Skipped,
            mark && mark->Video == source.Video && !(*mark == source)
                ? QStringLiteral("%1 exists already, made from an earlier state of "
                                 "the video (--force replaces it)")
                      .arg(output)
                : QStringLiteral("%1 exists already (--force replaces it)").arg(output));
    if (!mark)
        return std::pair(TSheetBatch::TOutcome::Failed,
                         QStringLiteral("%1 exists and is no sheet this tool wrote; it is left "
                                        "alone (move it away, or write the sheets elsewhere "
                                        "with -o)")
                             .arg(output));
    return std::nullopt;
}

// A result not (yet) written, with `message`.
TSheetBatch::TResult Failed(const QString &label, int input, int order, const QString &source,
                            const QString &message, const QString &output = {})
{
    TSheetBatch::TResult result;
    result.Label = label;
    result.Input = input;
    result.Order = order;
    result.Source = source;
    result.Message = message;
    result.Output = output;
    return result;
}

} // namespace

TSheetBatch::TSheetBatch(const TSheetOptions &options, TSheetProgress &progress, int stallLimit)
    : FOptions(options), FProgress(progress), FStallLimit(stallLimit)
{
}

TSheetBatch::~TSheetBatch()
{
    // A given-up thread cannot be destroyed while it runs; the process ends
    // without it (see Abandoned()).
    for (const auto &worker : FWorkers)
        if (worker->GivenUp && worker->Thread && worker->Thread->isRunning())
            (void)worker->Thread.release();
}

QString TSheetBatch::OutcomeText(TOutcome outcome)
{
    static const char *const words[] = {"sheet written to ", "skipped: ", "failed: "};
    return QLatin1String(words[int(outcome)]);
}

std::unique_ptr<QThread> TSheetBatch::MakeThread(std::function<void()> work)
{
    return std::unique_ptr<QThread>(QThread::create(std::move(work)));
}

QList<TSheetFrames::TTile> TSheetBatch::ReadFrames(TSheetFrames &frames,
                                                   const QStringList &segments,
                                                   const TSheetFrames::TGrabOptions &options,
                                                   const std::function<void(int)> &progress)
{
    return frames.Grab(segments, options, progress);
}

// Starts the workers; returns how many started.
int TSheetBatch::StartWorkers()
{
    const int count = std::clamp(FOptions.Jobs, 1, std::max(1, int(FOptions.Videos.size())));
    int started = 0;
    for (int n = 0; n < count; ++n) {
        auto worker = std::make_unique<TWorker>();
        TWorker *me = worker.get();
        worker->Thread = MakeThread([this, me] { Work(*me); });
        worker->Beat = FClock.elapsed();
        // Queued behind the worker's last results, so those are handled first.
        connect(worker->Thread.get(), &QThread::finished, this, [this, me] {
            if (me->Ended)
                return;
            me->Ended = true;
            ++FEnded;
            CheckEnded();
        });
        worker->Thread->start();
        // A thread the system refused never runs and never finishes.
        if (worker->Thread->isRunning() || worker->Thread->isFinished())
            ++started;
        else
            worker->Ended = true;
        FWorkers.push_back(std::move(worker));
    }
    return started;
}

void TSheetBatch::CheckEnded()
{
    if (FLoop && FEnded >= FStarted)
        FLoop->quit();
}

// Gives up the workers silent for longer than StallLimit.
void TSheetBatch::GiveUpStalled()
{
    for (const auto &worker : FWorkers) {
        if (worker->Ended || FClock.elapsed() - worker->Beat < FStallLimit)
            continue;
        worker->GivenUp = true;
        worker->Ended = true;
        FAbandoned = true;
        ++FEnded;
        TGrabbed grabbed;
        {
            QMutexLocker lock(&worker->Lock);
            grabbed.Result = worker->Current;
        }
        grabbed.Result.Outcome = TOutcome::Failed;
        grabbed.Result.Message =
            QStringLiteral("the player stopped answering (nothing for %1 s); given up")
                .arg(FStallLimit / 1000.0);
        Finish(std::move(grabbed));
    }
    CheckEnded();
}

// Runs the events until every started worker has ended or was given up.
void TSheetBatch::Watch()
{
    QEventLoop loop;
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, &loop, [this] { GiveUpStalled(); });
    watchdog.start(1000);
    FLoop = &loop;
    if (FEnded < FStarted)
        loop.exec();
    FLoop = nullptr;
}

void TSheetBatch::FailUnstarted(const QString &reason)
{
    for (int input; (input = FNext++) < FOptions.Videos.size();) {
        TGrabbed grabbed;
        grabbed.Result = Failed(FOptions.Videos[input], input, 0, FOptions.Videos[input], reason);
        FProgress.Stage(ProgressId(input, 0), FOptions.Videos[input], QStringLiteral("opening"));
        Finish(std::move(grabbed));
    }
}

QList<TSheetBatch::TResult> TSheetBatch::Run()
{
    FClock.start();
    FProgress.Expect(int(FOptions.Videos.size()));
    FStarted = StartWorkers();
    if (FStarted == 0) {
        // No thread could be made: this thread does the work itself.
        TWorker self;
        Work(self);
        QCoreApplication::sendPostedEvents(this);
    } else {
        Watch();
    }
    for (const auto &worker : FWorkers)
        if (!worker->GivenUp)
            worker->Thread->wait();
    // Videos left when every worker was given up.
    FailUnstarted(QStringLiteral("not started: every worker was given up"));
    return Done();
}

QList<TSheetBatch::TResult> TSheetBatch::Done() const
{
    QList<TResult> results = FResults;
    std::stable_sort(results.begin(), results.end(), [](const TResult &a, const TResult &b) {
        return std::pair(a.Input, a.Order) < std::pair(b.Input, b.Order);
    });
    return results;
}

// ---- Worker side ------------------------------------------------------------

void TSheetBatch::Work(TWorker &me)
{
    // One player for all the videos this thread takes, made on this thread.
    std::optional<TSheetFrames> frames;
    for (int input; !me.GivenUp && (input = FNext++) < FOptions.Videos.size();) {
        const QString &argument = FOptions.Videos[input];
        SetCurrent(me, Failed(argument, input, 0, argument, {}));
        try {
            if (!frames)
                frames.emplace(FOptions.DecoderThreads, FOptions.Deinterlace);
        } catch (const std::exception &e) {
            PostStage(me, ProgressId(input, 0), argument, QStringLiteral("opening"));
            Post(me, {Failed(argument, input, 0, argument,
                             QStringLiteral("cannot start the player: %1")
                                 .arg(QString::fromLocal8Bit(e.what()))),
                      {},
                      {},
                      {}});
            continue;
        }
        WorkOn(me, input, *frames);
    }
}

void TSheetBatch::SetCurrent(TWorker &me, const TResult &result)
{
    QMutexLocker lock(&me.Lock);
    me.Current = result;
}

QList<TSheetUnit> TSheetBatch::LongestFirst(TWorker &me, const QList<TSheetUnit> &units,
                                            TSheetFrames &frames)
{
    // A title that cannot be measured goes last; its own grab says why.
    std::vector<std::pair<qint64, TSheetUnit>> measured;
    for (const TSheetUnit &unit : units) {
        qint64 length = -1;
        try {
            length = frames.Duration(unit.Segments);
        } catch (const std::exception &) {
        }
        me.Beat = FClock.elapsed();
        measured.emplace_back(length, unit);
    }
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<TSheetUnit> sorted;
    for (const auto &entry : measured)
        sorted << entry.second;
    return sorted;
}

void TSheetBatch::WorkOn(TWorker &me, int input, TSheetFrames &frames)
{
    const QString &argument = FOptions.Videos[input];
    PostStage(me, ProgressId(input, 0), argument, QStringLiteral("opening"));
    QList<TSheetUnit> units;
    try {
        // Under -o each video keeps its place below the output folder.
        const QString output =
            FOptions.OutputFolder.isEmpty() || FOptions.Places.value(input).isEmpty()
                ? FOptions.OutputFolder
                : FOptions.OutputFolder + QLatin1Char('/') + FOptions.Places[input];
        // Under --vtt the sheet's place holds the sprite, NAME.EXT.vtt.jpg.
        const QString extension = TSheetWriter::Extension(FOptions.Format);
        units =
            TSheetSource::Resolve(argument, FOptions.Title, output,
                                  FOptions.Vtt ? QStringLiteral("vtt.") + extension : extension);
        if (units.size() > 1) {
            PostExpect(me, int(units.size()) - 1);
            PostStep(me, ProgressId(input, 0), QStringLiteral("measuring the titles"));
            units = LongestFirst(me, units, frames);
        }
    } catch (const std::exception &e) {
        Post(me,
             {Failed(argument, input, 0, argument, QString::fromLocal8Bit(e.what())), {}, {}, {}});
        return;
    }
    for (int order = 0; order < units.size() && !me.GivenUp; ++order) {
        const TSheetUnit &unit = units[order];
        TGrabbed grabbed{Failed(unit.Label, input, order, argument, {}, unit.Output), unit, {}, {}};
        SetCurrent(me, grabbed.Result);
        PostStage(me, ProgressId(input, order), unit.Label, QStringLiteral("reading frames"));
        if (const auto blocked = Blocked(unit.Output, FOptions.Force, unit.Source)) {
            grabbed.Result.Outcome = blocked->first;
            grabbed.Result.Message = blocked->second;
            Post(me, std::move(grabbed));
            continue;
        }
        GrabUnit(me, grabbed, frames);
        Post(me, std::move(grabbed));
    }
}

void TSheetBatch::GrabUnit(TWorker &me, TGrabbed &grabbed, TSheetFrames &frames)
{
    const int id = ProgressId(grabbed.Result.Input, grabbed.Result.Order);
    TSheetFrames::TGrabOptions grab;
    grab.Count = FOptions.Count > 0 ? FOptions.Count : FOptions.Layout.Slots();
    grab.From = FOptions.From;
    grab.To = FOptions.To;
    grab.SkipBlank = FOptions.SkipBlank;
    grab.Coded = !FOptions.CaptureFolder.isEmpty();
    QElapsedTimer clock;
    clock.start();
    try {
        if (FOptions.Interval > 0) {
            // A frame every Interval over the part of the video asked for.
            const qint64 length = frames.Duration(grabbed.Unit.Segments);
            const qint64 to = FOptions.To < 0 ? length : std::min(FOptions.To, length);
            grab.Count = int(std::clamp<qint64>((to - FOptions.From) / FOptions.Interval, 1, 1000));
        }
        grabbed.Tiles =
            ReadFrames(frames, grabbed.Unit.Segments, grab, [this, &me, id, &grab](int k) {
                PostStep(me, id, QStringLiteral("reading frames %1/%2").arg(k).arg(grab.Count));
            });
        grabbed.Result.Duration = frames.Duration(grabbed.Unit.Segments);
        if (FOptions.Header)
            grabbed.Facts = frames.Facts(
                TFileName::Shown(TFileName::LastPart(grabbed.Unit.Label)), grabbed.Unit.Segments,
                grabbed.Tiles.isEmpty() ? QSize() : grabbed.Tiles.first().Shown.size());
        grabbed.Result.Outcome = TOutcome::Written; // once the sheet is written
    } catch (const std::exception &e) {
        const QString why = TSheetSource::Unreadable(grabbed.Unit.Segments.value(0));
        grabbed.Result.Message = QStringLiteral("cannot read it as a video: %1")
                                     .arg(why.isEmpty() ? QString::fromLocal8Bit(e.what()) : why);
    }
    grabbed.Result.GrabMs = clock.elapsed();
}

void TSheetBatch::Post(TWorker &me, TGrabbed grabbed)
{
    me.Beat = FClock.elapsed();
    if (me.GivenUp)
        return;
    QMetaObject::invokeMethod(
        this, [this, grabbed = std::move(grabbed)]() mutable { Finish(std::move(grabbed)); },
        Qt::QueuedConnection);
}

void TSheetBatch::PostStage(TWorker &me, int id, const QString &label, const QString &text)
{
    me.Beat = FClock.elapsed();
    if (me.GivenUp)
        return;
    QMetaObject::invokeMethod(
        this, [this, id, label, text] { FProgress.Stage(id, label, text); }, Qt::QueuedConnection);
}

void TSheetBatch::PostStep(TWorker &me, int id, const QString &text)
{
    me.Beat = FClock.elapsed();
    if (me.GivenUp)
        return;
    QMetaObject::invokeMethod(
        this, [this, id, text] { FProgress.Step(id, text); }, Qt::QueuedConnection);
}

void TSheetBatch::PostExpect(TWorker &me, int count)
{
    if (me.GivenUp)
        return;
    QMetaObject::invokeMethod(
        this, [this, count] { FProgress.Expect(count); }, Qt::QueuedConnection);
}

// ---- User-interface side ------------------------------------------------------

void TSheetBatch::Finish(TGrabbed grabbed)
{
    TResult &result = grabbed.Result;
    const int id = ProgressId(result.Input, result.Order);
    // A worker given up may still deliver what it had sent: one result a sheet.
    if (FFinished.contains(id))
        return;
    FFinished.insert(id);
    if (result.Outcome == TOutcome::Written)
        WriteSheet(grabbed);
    FProgress.Finish(id, OutcomeText(result.Outcome) + result.Message,
                     result.Outcome == TOutcome::Failed);
    FResults << result;
}

QImage TSheetBatch::MakePage(const TGrabbed &grabbed, int first)
{
    QList<QImage> shown;
    QList<qint64> times;
    for (const TSheetFrames::TTile &tile : grabbed.Tiles.mid(first, FOptions.Layout.Slots())) {
        shown << tile.Shown;
        times << tile.At;
    }
    const TContactSheet::TSettings &settings = FOptions.Sheet;
    QImage page = FSheet.MakePage(shown, settings, FOptions.Layout);
    if (FOptions.Timestamps)
        TSheetAnnotation::StampTimes(page, settings.LogoKind, FOptions.Layout, times,
                                     FOptions.TimestampFormat);
    if (FOptions.Header)
        page = TSheetAnnotation::WithHeader(page, grabbed.Facts);
    return page;
}

void TSheetBatch::WriteSheet(TGrabbed &grabbed)
{
    TResult &result = grabbed.Result;
    const QString output = TFileName::Absolute(grabbed.Unit.Output);
    result.Outcome = TOutcome::Failed;
    // Two names may be one file (names differing only in case on the cards
    // videos come on): the file system tells.
    const auto existing = Identity(output);
    if (existing && FWritten.contains(*existing)) {
        result.Message = QStringLiteral("%1 is the sheet of another video of this run, %2")
                             .arg(output, FWritten.value(*existing));
        return;
    }
    // Checked again: the file may have appeared while the frames were read.
    if (const auto blocked = Blocked(output, FOptions.Force, grabbed.Unit.Source)) {
        result.Outcome = blocked->first;
        result.Message = blocked->second;
        return;
    }
    // A video's place below the output folder is made as its sheet comes.
    if (!FOptions.OutputFolder.isEmpty() && !TFileName::MakePath(TFileName::Folder(output))) {
        result.Message = QStringLiteral("cannot make the folder %1").arg(TFileName::Folder(output));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        if (FOptions.Vtt)
            WriteVtt(grabbed, output);
        else
            WritePages(grabbed, output);
    } catch (const std::exception &e) {
        result.Message = QString::fromLocal8Bit(e.what());
        return;
    }
    result.WriteMs = clock.elapsed();
    if (const auto written = Identity(output))
        FWritten.insert(*written, result.Label);
    result.Message = output;
    result.Output = output;
    if (FOptions.CaptureFolder.isEmpty()) {
        result.Outcome = TOutcome::Written;
        return;
    }
    try {
        KeepCaptures(grabbed.Tiles);
        result.Outcome = TOutcome::Written;
    } catch (const std::exception &e) {
        result.Message = QStringLiteral("%1 written, but the captures were not kept: %2")
                             .arg(output, QString::fromLocal8Bit(e.what()));
    }
}

// Writes the pages of the sheet: the first at `output`, the others (when the
// frames fill more than one grid) at NAME.EXT-2.jpg and on, each replacing
// only a page of this video's.
void TSheetBatch::WritePages(const TGrabbed &grabbed, const QString &output)
{
    const int perPage = FOptions.Layout.Slots();
    const int pages = std::max(1, int((grabbed.Tiles.size() + perPage - 1) / perPage));
    const QString extension = QLatin1Char('.') + TSheetWriter::Extension(FOptions.Format);
    for (int page = 0; page < pages; ++page) {
        const QString target = page == 0 ? output
                                         : output.chopped(extension.size()) +
                                               QStringLiteral("-%1").arg(page + 1) + extension;
        if (page > 0)
            if (const auto blocked = Blocked(target, true, grabbed.Unit.Source))
                throw std::runtime_error(blocked->second.toStdString());
        TSheetWriter::Write(MakePage(grabbed, page * perPage), target, FOptions.Format,
                            FOptions.Quality, grabbed.Unit.Source);
    }
}

// Writes the sprite at `output` (NAME.EXT.vtt.jpg) and its WebVTT file beside
// it, named without the picture's extension.
void TSheetBatch::WriteVtt(const TGrabbed &grabbed, const QString &output)
{
    QList<QImage> frames;
    QList<qint64> times;
    for (const TSheetFrames::TTile &tile : grabbed.Tiles) {
        frames << tile.Shown;
        times << tile.At;
    }
    const QSize tile = TSheetVtt::Tile(frames.value(0).size());
    TSheetWriter::Write(TSheetVtt::Sprite(frames, tile), output, FOptions.Format, FOptions.Quality,
                        grabbed.Unit.Source);
    const QString sprite =
        QString::fromLatin1(TFileName::Encode(TFileName::LastPart(output)).toPercentEncoding());
    const QString vtt = output.chopped(TSheetWriter::Extension(FOptions.Format).size() + 1);
    TSheetWriter::WriteBytes(TSheetVtt::Cues(times, grabbed.Result.Duration, sprite, tile), vtt);
}

// Writes the frames at the video's coded size, as the window captures them,
// each under the next free capture name.
void TSheetBatch::KeepCaptures(const QList<TSheetFrames::TTile> &tiles)
{
    const QString folder = QDir::cleanPath(FOptions.CaptureFolder) + QLatin1Char('/');
    for (const TSheetFrames::TTile &tile : tiles) {
        const QString path = TCaptureName::Next(folder, QDateTime::currentDateTime());
        const QByteArray bmp = platform::BmpEncoder::Encode(tile.Coded);
        // A link at the capture's name is replaced, never written through.
        QString reason;
        if (!platform::ReplaceFile(path, bmp, reason))
            throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
    }
}

} // namespace sheet
