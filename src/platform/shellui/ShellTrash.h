#pragma once
// Deleting items the way the desktop does: after IShellPrompts::ConfirmTrash
// (not asked when the caller records the move to undo it) every item goes to
// the freedesktop Trash through GIO (which writes the
// item's ".trashinfo" beside it). Items whose file system has no Trash are
// collected and, only after IShellPrompts::ConfirmDeleteForGood, deleted for
// good (a folder with everything below it, links not followed). Failures are
// reported once through IShellPrompts::ShowError. The work runs as a TFileJob
// on a worker thread (Cancel stops before the next item); items that a
// running job works on are refused before anything is asked.
// Threading: user-interface thread only (the work itself runs on the job's
// worker). All paths are copies.
#include "platform/shellui/TrashEntries.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform
{

class TFileJob;

class TShellTrash
{
public:
    // True when every item of `paths` went to the Trash or was deleted; false
    // when the user declined, the items were busy or something failed.
    // Returns when the work has ended (events run meanwhile once it takes
    // longer than TFileJob::ShortWorkMs).
    static bool Delete(const QStringList &paths);
    // The Trash entries of a finished move, for undoing it.
    using TTrashedEvent = std::function<void(std::vector<TTrashedItem>)>;
    // Asks, then starts the work as a background job; `onEnd` gets Delete's
    // answer once it has ended and its failures were reported. Null (nothing
    // done, `onEnd` not called) when the user declined or an item is busy.
    // With `onTrashed` nothing is asked before the Trash, as the move can be
    // undone: it gets the entries the items became (TTrashEntries::Restore
    // puts them back) before `onEnd` runs. Deleting for good is still asked.
    static std::shared_ptr<TFileJob>
    Start(const QStringList &paths, std::function<void(bool)> onEnd, TTrashedEvent onTrashed = {});
    // Moves each file of `paths` to the Trash without asking, on this thread
    // (for a few files, as a button that deletes without asking does); a file
    // whose file system has no Trash is deleted. Returns the files that stay.
    static QStringList MoveFilesWithoutAsking(const QStringList &paths);
};

} // namespace platform
