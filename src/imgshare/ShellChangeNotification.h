#pragma once
// The panel's folder watcher option: whether changes in the shown folder make
// the panel reload, and which kinds of change count. Watch starts a watcher
// thread for a folder (replacing the previous one), StopWatching stops it. The
// changes the thread sees reach OnChange on the user-interface thread with this
// object as Sender, coalesced: a change after a quiet spell is reported at
// once, and the changes that follow within CoalesceInterval milliseconds of a
// report make one more report when that interval ends. While changes keep
// coming each interval is twice the one before, up to LongestInterval; a quiet
// interval starts over. So a folder that keeps changing is read again at most
// once per CoalesceInterval, and a long stream of changes (a big copy) costs a
// re-read a second. A change that waits
// for the end of its interval when the watcher stops is reported one interval
// after the next Watch. Turning Enabled off stops the watcher; turning it on again
// starts nothing until the next Watch. NotifyTypes takes effect at the next
// Watch.
//
// Threading and ownership: user-interface thread only; owned by the panel; owns
// its watcher thread and stops it before it goes away. A report that the thread
// was delivering when a stop began is delivered before the stop returns.
#include "imgshare/OptionTypes.h"
#include "platform/core/Persistent.h"

#include <QTimer>
#include <cstdint>
#include <memory>

namespace imgshare
{

class TShellChangeThread;

class TShellChangeNotification : public platform::TPersistent
{
public:
    explicit TShellChangeNotification(platform::TObject *panel = nullptr);
    ~TShellChangeNotification() override;
    TShellChangeNotification(const TShellChangeNotification &) = delete;
    TShellChangeNotification &operator=(const TShellChangeNotification &) = delete;

    platform::TObject *Panel() const { return FPanel; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    TNotifyTypes NotifyTypes() const { return FNotifyTypes; }
    void SetNotifyTypes(TNotifyTypes types) { FNotifyTypes = types; }
    // NotifyTypes as FILE_NOTIFY_CHANGE_* bits.
    std::uint32_t NotifyFilter() const;

    // Starts watching the folder of an absolute PIDL; nothing while disabled or
    // for no PIDL.
    void Watch(const std::uint8_t *folderPidl);
    // Stops and frees the watcher thread; nothing when there is none.
    void StopWatching();
    // The current watcher thread, if any (it may have ended after a failure).
    const TShellChangeThread *Thread() const { return FThread.get(); }

    platform::TNotifyEvent OnChange;

    // The shortest time between two reports, in milliseconds.
    static constexpr int CoalesceInterval = 250;
    // The longest time between two reports while changes keep coming.
    static constexpr int LongestInterval = 1000;

private:
    void Report();
    void IntervalEnded();

    platform::TObject *FPanel;
    bool FEnabled = true;
    bool FClosing = false;
    std::unique_ptr<TShellChangeThread> FThread;
    // Runs for an interval after each report; FPending: a change came in meanwhile.
    std::unique_ptr<QTimer> FInterval;
    bool FPending = false;
    TNotifyTypes FNotifyTypes = NotifyTypeBit(intFileName) | NotifyTypeBit(intDirName);
};

} // namespace imgshare
