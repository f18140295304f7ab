/*
 * Moves items to the Trash through GIO and, after a second question, deletes for good those whose
 * file system has none. Start asks first, then runs TrashAll as a file job; worker and end
 * callback share one TTrashResult, which the worker fills and the callback reads. Delete is Start
 * followed by a wait. MoveFilesWithoutAsking stands apart: it works on the calling thread with no
 * job and no prompt.
 */
#include "platform/shellui/ShellTrash.h"

#include "platform/core/FileNameBytes.h"
#include "platform/shellui/FileJob.h"
#include "platform/shellui/GioPtr.h"
#include "platform/shellui/ShellPrompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <optional>

namespace platform
{

namespace
{

// What the worker found; read on the user-interface thread once it has ended.
struct TTrashResult {
    QStringList errors;
    // The entries the items became, when recorded.
    std::vector<TTrashedItem> trashed;
    // Also set when Cancel was pressed while the second question was open; `cancelled` is set by
    // the Trash loop alone.
    bool declined = false;
    bool cancelled = false;
};

void DeleteForGood(const QStringList &paths, TTrashResult &result)
{
    for (const QString &path : paths) {
        std::error_code ec;
        // Removes a folder with its contents. The error_code form reports failure without
        // throwing, so one bad item does not stop the rest, and a path that is already gone is not
        // an error.
        std::filesystem::remove_all(
            std::filesystem::path(platform::FileNameBytes(path).toStdString()), ec);
        if (ec)
            result.errors.append(
                QCoreApplication::translate("platform::ShellTrash", "Could not delete \"%1\": %2")
                    .arg(QFileInfo(path).fileName(), QString::fromStdString(ec.message())));
    }
}

// Moves each of `paths` to the Trash; returns those whose file system has none.
QStringList TrashEach(TFileProgress &progress, const QStringList &paths, TTrashResult &result)
{
    QStringList noTrash;
    for (const QString &path : paths) {
        // Cancel stops before the next item; items already in the Trash stay there.
        if (progress.Cancelled()) {
            result.cancelled = true;
            break;
        }
        TGObjectPtr<GFile> file(g_file_new_for_path(platform::FileNameBytes(path).constData()));
        TGErrorOut err;
        if (g_file_trash(file.get(), progress.Cancellable(), err.Out())) {
            progress.ItemDone(1);
            continue;
        }
        // A cancel that arrives during the call comes back as an error, so it is sorted out here
        // before it could be reported as a failed item.
        if (err.Matches(G_IO_ERROR_CANCELLED)) {
            result.cancelled = true;
            break;
        }
        if (err.Matches(G_IO_ERROR_NOT_SUPPORTED))
            noTrash.append(path);
        else
            result.errors.append(
                QCoreApplication::translate("platform::ShellTrash",
                                            "Could not move \"%1\" to the Trash: %2")
                    .arg(QFileInfo(path).fileName(), QString::fromUtf8(err.Get()->message)));
    }
    return noTrash;
}

// Moves `paths` to the Trash; with `record`, notes the entries they became.
void TrashAll(TFileJob &job, const QStringList &paths, bool record, TTrashResult &result)
{
    TFileProgress &progress = job.Progress();
    progress.SetTotal(paths.size());
    std::optional<TTrashEntries> entries;
    // Has to be created before the first item moves, and is asked for the additions after the
    // last.
    if (record)
        entries.emplace(paths);
    const QStringList noTrash = TrashEach(progress, paths, result);
    // Taken before the early return below, so a cancelled run still hands over what it had moved.
    if (entries)
        result.trashed = entries->Added();
    if (noTrash.isEmpty() || result.cancelled)
        return;
    bool confirmed = false;
    // The lambda writes a local of the worker, which is read on the next line, so this call has to
    // return after the answer is in.
    job.OnUiThread([&] { confirmed = IShellPrompts::Current().ConfirmDeleteForGood(noTrash); });
    if (confirmed && !progress.Cancelled())
        DeleteForGood(noTrash, result);
    else
        result.declined = true;
}

} // namespace

QStringList TShellTrash::MoveFilesWithoutAsking(const QStringList &paths)
{
    QStringList left;
    for (const QString &path : paths) {
        TGObjectPtr<GFile> file(g_file_new_for_path(platform::FileNameBytes(path).constData()));
        TGErrorOut err;
        if (g_file_trash(file.get(), nullptr, err.Out()))
            continue;
        // QFile::remove deletes files, not folders, so a folder on a file system without a Trash
        // ends up in the returned list.
        if (!err.Matches(G_IO_ERROR_NOT_SUPPORTED) || !QFile::remove(path))
            left.append(path);
    }
    return left;
}

bool TShellTrash::Delete(const QStringList &paths)
{
    // Stays false when Start returns null. The callback writes to this local, so the wait must not
    // end before the callback has run.
    bool done = false;
    if (const std::shared_ptr<TFileJob> job = Start(paths, [&done](bool ok) { done = ok; }))
        job->WaitForEnd();
    return done;
}

std::shared_ptr<TFileJob> TShellTrash::Start(const QStringList &paths,
                                             std::function<void(bool)> onEnd,
                                             TTrashedEvent onTrashed)
{
    if (paths.isEmpty())
        return nullptr;
    IShellPrompts &prompts = IShellPrompts::Current();
    // Nothing is asked about items that cannot be worked on now.
    if (const QString busy = TFileJob::BusyItem(paths); !busy.isEmpty()) {
        prompts.ShowError(TFileJob::BusyMessage(busy));
        return nullptr;
    }
    const bool record = bool(onTrashed);
    // A caller that passes `onTrashed` gets no question before the Trash; the one before deleting
    // for good is still asked.
    if (!record && !prompts.ConfirmTrash(paths))
        return nullptr;
    // Both lambdas hold a reference, so the result outlives whichever of them is released first.
    auto result = std::make_shared<TTrashResult>();
    std::shared_ptr<TFileJob> job = TFileJob::Start(
        QCoreApplication::translate("platform::ShellTrash", "Moving %1 to the Trash...")
            .arg(IShellPrompts::ItemCount(paths.size())),
        paths, QString(),
        [paths, record, result](TFileJob &running) { TrashAll(running, paths, record, *result); });
    if (!job)
        return nullptr;
    // The order is fixed: the new entries are handed over first, then failures are shown, then
    // `onEnd` runs. With two items moved and one failed, `onTrashed` still gets its entries while
    // `onEnd` gets false.
    job->WhenEnded([result, onEnd = std::move(onEnd), onTrashed = std::move(onTrashed)] {
        if (onTrashed && !result->trashed.empty())
            onTrashed(std::move(result->trashed));
        if (!result->errors.isEmpty())
            IShellPrompts::Current().ShowError(result->errors.join(QLatin1Char('\n')));
        if (onEnd)
            onEnd(result->errors.isEmpty() && !result->declined && !result->cancelled);
    });
    return job;
}

} // namespace platform
