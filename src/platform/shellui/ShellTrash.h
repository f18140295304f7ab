#pragma once
// Deleting items the way the desktop does: after IShellPrompts::ConfirmTrash
// every item goes to the freedesktop Trash through GIO (which writes the
// item's ".trashinfo" beside it). Items whose file system has no Trash are
// collected and, only after IShellPrompts::ConfirmDeleteForGood, deleted for
// good (a folder with everything below it, links not followed). Failures are
// reported once through IShellPrompts::ShowError.
// Threading: user-interface thread only. All paths are copies.
#include <QStringList>

namespace platform
{

class TShellTrash
{
public:
    // True when every item of `paths` went to the Trash or was deleted; false
    // when the user declined or something failed.
    static bool Delete(const QStringList &paths);
};

} // namespace platform
