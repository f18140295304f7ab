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

// A failing watch or report throws out of here: the thread ends through its
// fatal-exception path, which keeps the failure (FatalException) without
// showing anything; the panel then simply no longer reloads by itself.
void TShellChangeThread::Execute()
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
