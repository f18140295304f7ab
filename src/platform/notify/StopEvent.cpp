#include "platform/notify/StopEvent.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>

namespace platform
{

TStopEvent::TStopEvent() : FFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!FFd.Valid())
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

void TStopEvent::Set()
{
    // The counter is never read back, so one write leaves the descriptor
    // readable for good; a full counter (EAGAIN) is already signalled.
    const std::uint64_t one = 1;
    while (::write(FFd.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool TStopEvent::IsSet() const
{
    pollfd p{FFd.Get(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace platform
