#pragma once
// A manual-reset event that a waiting thread watches next to its other handles:
// once Set, it stays signalled until the object is freed. Backed by an eventfd,
// so it can be polled together with other file descriptors.
//
// Threading and ownership: Set may be called from any thread; the descriptor is
// owned by the object and closed with it.
#include "platform/core/UniqueFd.h"

namespace platform
{

class TStopEvent
{
public:
    // Throws std::system_error when the system has no descriptor left.
    TStopEvent();

    void Set();
    bool IsSet() const;
    // Readable (for poll) once Set.
    int Fd() const { return FFd.Get(); }

private:
    TUniqueFd FFd;
};

} // namespace platform
