#pragma once
// Watches one folder (not its subfolders) for the kinds of change a filter of
// FILE_NOTIFY_CHANGE_* bits names, over inotify. Wait blocks until a change of
// those kinds happened or a stop event is set; changes that happen before the
// next Wait are merged into its report.
//
// Filter bits and what counts on this system: FILE_NAME a file (not a folder)
// created, deleted or renamed in or out; DIR_NAME the same for a folder;
// ATTRIBUTES, SECURITY and CREATION a change of an entry's metadata (mode,
// owner, time stamps); SIZE and LAST_WRITE a write into a file; LAST_ACCESS a
// read. A queue overflow counts as a change of every kind.
//
// Threading and ownership: one thread waits on the object at a time; it owns its
// inotify descriptor.
#include "platform/core/UniqueFd.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace platform
{

class TStopEvent;

inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_FILE_NAME = 0x1;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_DIR_NAME = 0x2;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x4;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_SIZE = 0x8;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_LAST_ACCESS = 0x20;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_CREATION = 0x40;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_SECURITY = 0x100;

class TChangeNotification
{
public:
    enum TWaitResult : int { wrChange = 0, wrStop = 1, wrFailed = -1 };

    // Starts watching a folder; nullptr when the path is not a folder that can
    // be watched or the filter names no kind of change.
    static std::unique_ptr<TChangeNotification> FindFirst(const QByteArray &path,
                                                          std::uint32_t filter);

    // Blocks until a change of the filter's kinds (wrChange, which wins when the
    // stop event is set too), the stop event (wrStop) or a failure such as the
    // folder itself going away (wrFailed).
    TWaitResult Wait(const TStopEvent &stop);
    // Re-arms after a reported change; false when the watch is gone.
    bool FindNext() const { return FWatching; }

    // Made by FindFirst from a descriptor that already watches the folder.
    TChangeNotification(TUniqueFd fd, std::uint32_t filter);

private:
    // Reads the queued events: true when one counts for the filter. Clears
    // FWatching when the watch ended.
    bool DrainEvents();
    bool Counts(std::uint32_t mask) const;

    TUniqueFd FFd;
    std::uint32_t FFilter;
    bool FWatching = true;
};

} // namespace platform
