#pragma once
// Ctrl-C (SIGINT) and SIGTERM during a run of "vostrel sheet": while an
// object of this class lives, either signal calls `handler` on the thread
// that made the object, from its event loop (the signal handler itself only
// writes a byte into a pipe). The former handlers are restored when it ends.
// One at a time; the user-interface thread.
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace sheet
{

class TSheetInterrupt
{
public:
    explicit TSheetInterrupt(std::function<void(int)> handler);
    ~TSheetInterrupt();
    TSheetInterrupt(const TSheetInterrupt &) = delete;
    TSheetInterrupt &operator=(const TSheetInterrupt &) = delete;

    // The signal that came, or 0.
    int Signal() const { return FSignal; }

private:
    std::function<void(int)> FHandler;
    std::unique_ptr<QSocketNotifier> FNotifier;
    struct sigaction FFormerInt {
    };
    struct sigaction FFormerTerm {
    };
    int FSignal = 0;
};

} // namespace sheet
