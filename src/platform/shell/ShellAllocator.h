#pragma once
// The shell allocator: every item identifier list (PIDL) of the program is
// allocated here, zero-filled, and freed here. TPidl owns one list and frees it
// through the allocator when it goes. One process-wide instance, created on
// first use; Alloc and Free are thread-safe (they only call the C heap) and the
// live-block count is atomic.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform
{

class TShellAllocator
{
public:
    // The process-wide allocator.
    static TShellAllocator &Instance();

    // n zero-filled bytes; nullptr when n is 0 or memory is short.
    std::uint8_t *Alloc(std::size_t n);
    // Frees a block from Alloc; nullptr is ignored.
    void Free(std::uint8_t *p);
    // Blocks allocated and not yet freed (lets tests see that nothing leaks).
    long Live() const { return FLive.load(); }

private:
    TShellAllocator() = default;
    std::atomic<long> FLive{0};
};

struct TPidlDeleter {
    void operator()(std::uint8_t *p) const { TShellAllocator::Instance().Free(p); }
};

// An owned item identifier list: 16-bit little-endian counts that include
// themselves, each followed by its bytes, ended by a 16-bit zero.
using TPidl = std::unique_ptr<std::uint8_t, TPidlDeleter>;

} // namespace platform
