/*
 * Carries SIGINT and SIGTERM from the signal handler to the event loop: OnSignal writes the number
 * as a byte into a pipe, and a notifier on its other end calls the handler. The pipe is global
 * because a signal handler gets no object to work on.
 */
#include "TSheetInterrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sheet
{

namespace
{

// The pipe the signal handler writes the signal's number into.
int gPipe[2] = {-1, -1};

void OnSignal(int signal)
{
    // write may change errno under the code the signal broke into.
    const int saved = errno;
    const char byte = char(signal);
    (void)!::write(gPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TSheetInterrupt::TSheetInterrupt(std::function<void(int)> handler) : FHandler(std::move(handler))
{
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        // Only the first signal reaches the handler; later ones are read and dropped.
        if (::read(gPipe[0], &byte, 1) != 1 || FSignal != 0)
            return;
        FSignal = byte;
        FHandler(FSignal);
    });
    struct sigaction action {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &FFormerInt);
    ::sigaction(SIGTERM, &action, &FFormerTerm);
}

TSheetInterrupt::~TSheetInterrupt()
{
    if (!FNotifier)
        return;
    ::sigaction(SIGINT, &FFormerInt, nullptr);
    ::sigaction(SIGTERM, &FFormerTerm, nullptr);
    // The notifier must go before the descriptor it watches is closed.
    FNotifier.reset();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

} // namespace sheet
