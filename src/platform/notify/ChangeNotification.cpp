/*
 * Turns inotify's events into the change kinds of a filter. FindFirst translates the filter into
 * an inotify mask; Wait polls the inotify descriptor together with the stop event, and DrainEvents
 * empties the queue and asks Counts about the events. Once FWatching is cleared it stays so, and
 * each later Wait fails at once.
 */
#include "platform/notify/ChangeNotification.h"

#include "platform/notify/StopEvent.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/inotify.h>

namespace platform
{

namespace
{

constexpr std::uint32_t NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// inotify reports all of these through the single IN_ATTRIB event, so asking for one kind also
// reports the others.
constexpr std::uint32_t MetadataKinds =
    FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY | FILE_NOTIFY_CHANGE_CREATION;
constexpr std::uint32_t WriteKinds = FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// The inotify events that can matter for a filter.
std::uint32_t WatchMask(std::uint32_t filter)
{
    std::uint32_t mask = 0;
    if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
        mask |= NameEvents;
    if (filter & MetadataKinds)
        mask |= IN_ATTRIB;
    if (filter & WriteKinds)
        mask |= IN_MODIFY;
    if (filter & FILE_NOTIFY_CHANGE_LAST_ACCESS)
        mask |= IN_ACCESS;
    return mask;
}

} // namespace

std::unique_ptr<TChangeNotification> TChangeNotification::FindFirst(const QByteArray &path,
                                                                    std::uint32_t filter)
{
    const std::uint32_t mask = WatchMask(filter);
    if (mask == 0 || path.isEmpty())
        return nullptr;
    // Non-blocking, because DrainEvents reads until the queue is empty and would otherwise hang on
    // its last read.
    TUniqueFd fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!fd.Valid())
        return nullptr;
    // IN_ONLYDIR: a file is not a folder to watch. Events on the folder itself
    // (deleted, moved away, unmounted) end the watch.
    if (::inotify_add_watch(fd.Get(), path.constData(),
                            mask | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK) < 0)
        return nullptr;
    return std::make_unique<TChangeNotification>(std::move(fd), filter);
}

TChangeNotification::TChangeNotification(TUniqueFd fd, std::uint32_t filter)
    : FFd(std::move(fd)), FFilter(filter)
{
}

bool TChangeNotification::Counts(std::uint32_t mask) const
{
    // Events were lost, and any of them could have matched the filter.
    if (mask & IN_Q_OVERFLOW)
        return true;
    if (mask & NameEvents) {
        // One mask covers files and folders alike, so the filter is applied again here: a new
        // subfolder arrives as IN_CREATE with IN_ISDIR and counts only under DIR_NAME.
        const std::uint32_t kind =
            (mask & IN_ISDIR) ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME;
        if (FFilter & kind)
            return true;
    }
    if ((mask & IN_ATTRIB) && (FFilter & MetadataKinds))
        return true;
    if ((mask & IN_MODIFY) && (FFilter & WriteKinds))
        return true;
    return (mask & IN_ACCESS) && (FFilter & FILE_NOTIFY_CHANGE_LAST_ACCESS);
}

bool TChangeNotification::DrainEvents()
{
    // Aligned because the bytes are read in place as inotify_event, and large enough for many
    // events with their names.
    alignas(inotify_event) std::array<char, 16384> buffer;
    bool counted = false;
    for (;;) {
        const ssize_t n = ::read(FFd.Get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // EAGAIN only means that the queue is empty; other errors end the watch.
            if (errno != EAGAIN)
                FWatching = false;
            return counted;
        }
        if (n == 0) {
            FWatching = false;
            return counted;
        }
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
                FWatching = false;
            else if (Counts(event->mask))
                counted = true;
            // Events vary in length, as len counts the padded name behind the fixed part: 16 bytes
            // plus a len of 16 puts the next event 32 bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

TChangeNotification::TWaitResult TChangeNotification::Wait(const TStopEvent &stop)
{
    for (;;) {
        if (!FWatching)
            return wrFailed;
        std::array<pollfd, 2> fds{{{FFd.Get(), POLLIN, 0}, {stop.Fd(), POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return wrFailed;
        }
        // A pending change wins over the stop event, as the lower handle of a
        // wait for any: the change that happened first is still reported.
        if ((fds[0].revents & POLLIN) && DrainEvents())
            return wrChange;
        // Reached when nothing drained counts. If a change and the end of the watch come in one
        // drain, the change is reported first and the next Wait fails.
        if (!FWatching || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
            return wrFailed;
        // The stop event is not read, so it stays signalled for later calls. Without it, the loop
        // polls again after events the filter does not want.
        if (fds[1].revents & POLLIN)
            return wrStop;
    }
}

} // namespace platform
