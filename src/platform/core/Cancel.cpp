/*
 * Keeps one pointer per thread to the current stop flag; each scope saves the pointer it found and
 * puts it back, so scopes must end in reverse order.
 */
#include "platform/core/Cancel.h"

namespace platform
{

namespace
{
thread_local const std::atomic<bool> *CurrentFlag = nullptr;
} // namespace

TCancelScope::TCancelScope(const std::atomic<bool> &flag) : FPrevious(CurrentFlag)
{
    CurrentFlag = &flag;
}

TCancelScope::~TCancelScope()
{
    CurrentFlag = FPrevious;
}

bool CancelRequested()
{
    return CurrentFlag != nullptr && CurrentFlag->load(std::memory_order_relaxed);
}

void ThrowIfCancelled()
{
    if (CancelRequested())
        throw TCancelled();
}

} // namespace platform
