#include "imgshare/ShellChangeThread.h"

namespace imgshare
{

using platform::TChangeNotification;

TShellChangeThread::TShellChangeThread(QByteArray path, std::uint32_t filter)
    : FPath(std::move(path)), FFilter(filter),
      FChange(TChangeNotification::FindFirst(FPath, FFilter))
{
}

TShellChangeThread::~TShellChangeThread()
{
    // The owner normally stopped the thread already; this keeps the members
    // alive for a thread that is still running.
    SignalStop();
    Terminate();
    WaitFor();
}

void TShellChangeThread::Execute()
{
    try {
        WatchLoop();
    } catch (...) {
        // A failing watch or report ends the watcher without telling anyone;
        // the panel then simply no longer reloads by itself.
    }
}

void TShellChangeThread::WatchLoop()
{
    if (!FChange)
        return;
    while (!Terminated()) {
        if (FChange->Wait(FStopEvent) != TChangeNotification::wrChange)
            break;
        Synchronize([this] {
            if (OnChange)
                OnChange(this);
        });
        if (!FChange->FindNext())
            break;
    }
}

} // namespace imgshare
