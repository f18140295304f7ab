#pragma once
// The folder watcher's thread: waits for changes of the filter's kinds in one
// folder (not its subfolders) and reports each one through OnChange on the
// user-interface thread, waiting until the report has run. It ends quietly when
// the folder cannot be watched, the filter is empty, the watch fails, the stop
// event is set or termination is requested; it never frees itself. A failure
// that throws (a failing wait or report) ends it through the thread's fatal
// path: FatalException() holds it once the thread has finished. The watch
// is set up when the object is made, so every change after that counts, even
// one that happens before the thread first runs.
//
// Threading and ownership: made suspended and owned by TShellChangeNotification
// on the user-interface thread; the stop event exists from construction, so a
// stop asked for before the thread first waits is never lost.
#include "platform/core/Thread.h"
#include "platform/notify/ChangeNotification.h"
#include "platform/notify/StopEvent.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace imgshare
{

class TShellChangeThread : public platform::TThread
{
public:
    TShellChangeThread(QByteArray path, std::uint32_t filter);
    ~TShellChangeThread() override;

    // Ends the thread's wait at once, whatever the filter.
    void SignalStop() { FStopEvent.Set(); }

    QByteArray Path() const { return FPath; }
    std::uint32_t Filter() const { return FFilter; }

    // Called on the user-interface thread for each change, Sender = this thread.
    platform::TNotifyEvent OnChange;

protected:
    void Execute() override;

private:
    const QByteArray FPath;
    platform::TStopEvent FStopEvent;
    const std::uint32_t FFilter;
    // None when the folder cannot be watched with the filter.
    const std::unique_ptr<platform::TChangeNotification> FChange;
};

} // namespace imgshare
