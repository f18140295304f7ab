#include "imgshare/ShellChangeNotification.h"

#include "imgshare/ShellChangeThread.h"
#include "platform/core/FileNameBytes.h"
#include "platform/notify/ChangeNotification.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace imgshare
{

namespace
{

// FILE_NOTIFY_CHANGE_* bit of each TNotifyType, by ordinal.
constexpr std::array<std::uint32_t, 8> FilterBits = {
    platform::FILE_NOTIFY_CHANGE_FILE_NAME,  platform::FILE_NOTIFY_CHANGE_DIR_NAME,
    platform::FILE_NOTIFY_CHANGE_ATTRIBUTES, platform::FILE_NOTIFY_CHANGE_SIZE,
    platform::FILE_NOTIFY_CHANGE_LAST_WRITE, platform::FILE_NOTIFY_CHANGE_LAST_ACCESS,
    platform::FILE_NOTIFY_CHANGE_CREATION,   platform::FILE_NOTIFY_CHANGE_SECURITY};

} // namespace

TShellChangeNotification::TShellChangeNotification(platform::TObject *panel)
    : FPanel(panel), FInterval(std::make_unique<QTimer>())
{
    FInterval->setSingleShot(true);
    // Never earlier than the interval (a coarse timer may fire a little early).
    FInterval->setTimerType(Qt::PreciseTimer);
    FInterval->setInterval(CoalesceInterval);
    QObject::connect(FInterval.get(), &QTimer::timeout, [this] { IntervalEnded(); });
}

TShellChangeNotification::~TShellChangeNotification()
{
    // A report delivered while stopping may make the panel watch again; from
    // now on that starts nothing.
    FClosing = true;
    StopWatching();
}

void TShellChangeNotification::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    if (!enabled)
        StopWatching();
}

std::uint32_t TShellChangeNotification::NotifyFilter() const
{
    std::uint32_t filter = 0;
    for (std::size_t i = 0; i < FilterBits.size(); ++i)
        if (FNotifyTypes & (TNotifyTypes(1) << i))
            filter |= FilterBits[i];
    return filter;
}

void TShellChangeNotification::Watch(const std::uint8_t *folderPidl)
{
    if (!FEnabled || FClosing || !folderPidl)
        return;
    const std::optional<QString> path =
        platform::TShellFolder::Desktop()->GetDisplayNameOf(folderPidl, platform::SHGDN_FORPARSING);
    if (!path || path->isEmpty())
        return;
    // A report delivered while the old watcher stops can make the panel reload
    // and watch on its own; this call's watcher replaces that one too.
    while (FThread)
        StopWatching();
    auto thread =
        std::make_unique<TShellChangeThread>(platform::FileNameBytes(*path), NotifyFilter());
    thread->OnChange = [this](platform::TObject *) { Report(); };
    FThread = std::move(thread);
    FThread->Resume();
    if (FPending)
        FInterval->start();
}

void TShellChangeNotification::StopWatching()
{
    // A change still waiting for its report is kept: the next Watch reports it.
    FInterval->stop();
    FInterval->setInterval(CoalesceInterval);
    // Taken out first, so that a report run during the wait sees no thread.
    const std::unique_ptr<TShellChangeThread> thread = std::move(FThread);
    if (!thread)
        return;
    thread->SignalStop();
    thread->Terminate();
    thread->WaitFor();
}

void TShellChangeNotification::Report()
{
    if (FInterval->isActive()) {
        FPending = true;
        return;
    }
    FInterval->start();
    if (OnChange)
        OnChange(this);
}

void TShellChangeNotification::IntervalEnded()
{
    if (!FPending) {
        // A quiet interval: the next burst starts with the shortest one again.
        FInterval->setInterval(CoalesceInterval);
        return;
    }
    FPending = false;
    // Changes keep coming: each further interval is twice as long, up to
    // LongestInterval, so a long stream of changes costs few re-reads.
    FInterval->setInterval(std::min(FInterval->interval() * 2, LongestInterval));
    Report();
}

} // namespace imgshare
