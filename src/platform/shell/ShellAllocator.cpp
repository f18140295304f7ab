/*
 * Wraps the C heap with a count of live blocks, raised by Alloc and lowered by Free.
 */
#include "platform/shell/ShellAllocator.h"

#include <cstdlib>

namespace platform
{

TShellAllocator &TShellAllocator::Instance()
{
    static TShellAllocator instance;
    return instance;
}

std::uint8_t *TShellAllocator::Alloc(std::size_t n)
{
    if (n == 0)
        return nullptr;
    auto *p = static_cast<std::uint8_t *>(std::calloc(n, 1));
    // A failed allocation is not counted, since Free skips nullptr too.
    if (p)
        ++FLive;
    return p;
}

void TShellAllocator::Free(std::uint8_t *p)
{
    if (!p)
        return;
    --FLive;
    std::free(p);
}

} // namespace platform
