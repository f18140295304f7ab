#pragma once
// A stop request that long loaders poll between their steps (scan lines,
// packets, rows): the thread that runs a job installs its flag for the job's
// duration with TCancelScope, and the loaders below it ask CancelRequested or
// ThrowIfCancelled without knowing whose job they serve.
//
// Threading: the flag is per thread (each thread sees only the scope it
// installed itself); the flag it points to is set from any thread.
#include <atomic>
#include <stdexcept>

namespace platform
{

// Thrown by ThrowIfCancelled: the job was asked to stop before it was done.
class TCancelled : public std::runtime_error
{
public:
    TCancelled() : std::runtime_error("cancelled") {}
};

// Installs `flag` as this thread's stop request until the scope ends (scopes
// nest; the outer one returns then).
class TCancelScope
{
public:
    explicit TCancelScope(const std::atomic<bool> &flag);
    ~TCancelScope();
    TCancelScope(const TCancelScope &) = delete;
    TCancelScope &operator=(const TCancelScope &) = delete;

private:
    const std::atomic<bool> *FPrevious;
};

// True when this thread's installed flag is set (never without a scope).
bool CancelRequested();
// Throws TCancelled when CancelRequested.
void ThrowIfCancelled();

} // namespace platform
