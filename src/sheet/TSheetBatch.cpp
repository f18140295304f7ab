#include "TSheetBatch.h"

#include "TCaptureName.h"
#include "TSheetFrames.h"
#include "TSheetProgress.h"
#include "platform/drives/DriveMap.h"
#include "platform/player/BmpFile.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace app
{

TSheetBatch::TSheetBatch(const TSheetOptions &options, TSheetProgress &progress)
    : FOptions(options), FProgress(progress)
{
}

QString TSheetBatch::OutcomeText(TOutcome outcome)
{
    static const char *const words[] = {"sheet written to ", "skipped: ", "failed: "};
    return QLatin1String(words[int(outcome)]);
}

QList<TSheetBatch::TResult> TSheetBatch::Run()
{
    const int count = std::clamp(FOptions.Jobs, 1, int(FOptions.Videos.size()));
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop loop;
    int ended = 0;
    for (int n = 0; n < count; ++n) {
        threads.emplace_back(QThread::create([this] { Work(); }));
        // Queued behind the worker's last results, so those are handled first.
        connect(threads.back().get(), &QThread::finished, &loop, [&] {
            if (++ended == count)
                loop.quit();
        });
    }
    for (const auto &thread : threads)
        thread->start();
    loop.exec();
    for (const auto &thread : threads)
        thread->wait();
    std::stable_sort(FResults.begin(), FResults.end(), [](const TResult &a, const TResult &b) {
        return std::pair(a.Input, a.Order) < std::pair(b.Input, b.Order);
    });
    return FResults;
}

// ---- Worker side ------------------------------------------------------------

void TSheetBatch::Work()
{
    // One player for all the videos this thread takes, made on this thread.
    std::optional<TSheetFrames> frames;
    for (int input; (input = FNext++) < FOptions.Videos.size();) {
        try {
            if (!frames)
                frames.emplace();
        } catch (const std::exception &e) {
            PostStage(ProgressId(input, 0), FOptions.Videos[input], QStringLiteral("opening"));
            Post({{FOptions.Videos[input], TOutcome::Failed,
                   QStringLiteral("cannot start the player: %1")
                       .arg(QString::fromLocal8Bit(e.what())),
                   input, 0},
                  {},
                  {}});
            continue;
        }
        WorkOn(input, *frames);
    }
}

QList<TSheetUnit> TSheetBatch::LongestFirst(const QList<TSheetUnit> &units, TSheetFrames &frames)
{
    // A title that cannot be measured goes last; its own grab says why.
    std::vector<std::pair<qint64, TSheetUnit>> measured;
    for (const TSheetUnit &unit : units) {
        qint64 length = -1;
        try {
            length = frames.Duration(unit.Segments);
        } catch (const std::exception &) {
        }
        measured.emplace_back(length, unit);
    }
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<TSheetUnit> sorted;
    for (const auto &entry : measured)
        sorted << entry.second;
    return sorted;
}

void TSheetBatch::WorkOn(int input, TSheetFrames &frames)
{
    const QString &argument = FOptions.Videos[input];
    PostStage(ProgressId(input, 0), argument, QStringLiteral("opening"));
    QList<TSheetUnit> units;
    try {
        units = TSheetSource::Resolve(argument, FOptions.Title, FOptions.OutputFolder);
        if (units.size() > 1) {
            PostStep(ProgressId(input, 0), QStringLiteral("measuring the titles"));
            units = LongestFirst(units, frames);
        }
    } catch (const std::exception &e) {
        Post({{argument, TOutcome::Failed, QString::fromLocal8Bit(e.what()), input, 0}, {}, {}});
        return;
    }
    for (int order = 0; order < units.size(); ++order) {
        const TSheetUnit &unit = units[order];
        const int id = ProgressId(input, order);
        TGrabbed grabbed{{unit.Label, TOutcome::Failed, {}, input, order}, unit, {}};
        PostStage(id, unit.Label, QStringLiteral("reading frames"));
        if (!FOptions.Force && QFileInfo::exists(unit.Output)) {
            grabbed.Result.Outcome = TOutcome::Skipped;
            grabbed.Result.Message =
                QStringLiteral("%1 exists already (--force replaces it)").arg(unit.Output);
            Post(std::move(grabbed));
            continue;
        }
        try {
            grabbed.Frames = frames.Grab(unit.Segments, [this, id](int k) {
                PostStep(
                    id,
                    QStringLiteral("reading frames %1/%2").arg(k).arg(TSheetFrames::FrameCount));
            });
            grabbed.Result.Outcome = TOutcome::Written; // once the sheet is written
        } catch (const std::exception &e) {
            grabbed.Result.Message = QStringLiteral("cannot read it as a video: %1")
                                         .arg(QString::fromLocal8Bit(e.what()));
        }
        Post(std::move(grabbed));
    }
}

void TSheetBatch::Post(TGrabbed grabbed)
{
    QMetaObject::invokeMethod(
        this, [this, grabbed = std::move(grabbed)]() mutable { Finish(std::move(grabbed)); },
        Qt::QueuedConnection);
}

void TSheetBatch::PostStage(int id, const QString &label, const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, id, label, text] { FProgress.Stage(id, label, text); }, Qt::QueuedConnection);
}

void TSheetBatch::PostStep(int id, const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, id, text] { FProgress.Step(id, text); }, Qt::QueuedConnection);
}

// ---- User-interface side ------------------------------------------------------

void TSheetBatch::Finish(TGrabbed grabbed)
{
    TResult &result = grabbed.Result;
    if (result.Outcome == TOutcome::Written)
        WriteSheet(grabbed);
    FProgress.Finish(ProgressId(result.Input, result.Order),
                     OutcomeText(result.Outcome) + result.Message);
    FResults << result;
}

void TSheetBatch::WriteSheet(TGrabbed &grabbed)
{
    TResult &result = grabbed.Result;
    const QString output = QFileInfo(grabbed.Unit.Output).absoluteFilePath();
    result.Outcome = TOutcome::Failed;
    if (FWritten.contains(output)) {
        result.Message =
            QStringLiteral("another video of this run has written %1 already").arg(output);
        return;
    }
    const TContactSheet::TSettings &settings = FOptions.Sheet;
    if (settings.LogoKind == TContactSheet::TLogoKind::lkBitmap &&
        !QFileInfo::exists(platform::DriveMap::toHost(settings.LogoBitmap))) {
        result.Message =
            QStringLiteral("the logo bitmap %1 does not exist").arg(settings.LogoBitmap);
        return;
    }
    try {
        FSheet.BuildFrom(grabbed.Frames, settings, output);
    } catch (const TContactSheet::EContactSheetError &e) {
        result.Message = QString::fromLocal8Bit(e.what());
        return;
    }
    FWritten.insert(output);
    result.Message = output;
    if (FOptions.CaptureFolder.isEmpty()) {
        result.Outcome = TOutcome::Written;
        return;
    }
    try {
        KeepCaptures(grabbed.Frames);
        result.Outcome = TOutcome::Written;
    } catch (const std::exception &e) {
        result.Message = QStringLiteral("%1 written, but the captures were not kept: %2")
                             .arg(output, QString::fromLocal8Bit(e.what()));
    }
}

// Writes the frames as captures, each under the next free capture name.
void TSheetBatch::KeepCaptures(const QList<QImage> &frames)
{
    const QString folder = QDir::cleanPath(FOptions.CaptureFolder) + QLatin1Char('/');
    for (const QImage &frame : frames) {
        const QString path = TCaptureName::Next(folder, QDateTime::currentDateTime());
        const QByteArray bmp = platform::BmpFile::Encode(frame);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size() || !file.commit())
            throw std::runtime_error(
                QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    }
}

} // namespace app
