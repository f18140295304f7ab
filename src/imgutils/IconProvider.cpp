/*
 * Keeps one process-wide icon callback in a mutex-guarded slot that installing swaps and each
 * look-up reads under the lock, calling the callback only after the lock is released.
 */
#include "imgutils/IconProvider.h"

#include <memory>
#include <mutex>
#include <utility>

namespace imgutils
{

namespace
{

struct TProviderSlot {
    std::mutex lock;
    std::shared_ptr<const TIconProvider> provider;
};

TProviderSlot &Slot()
{
    static TProviderSlot slot;
    return slot;
}

} // namespace

TIconProvider SetIconProvider(TIconProvider provider)
{
    auto next = provider ? std::make_shared<const TIconProvider>(std::move(provider)) : nullptr;
    std::shared_ptr<const TIconProvider> old;
    {
        std::lock_guard guard(Slot().lock);
        old = std::exchange(Slot().provider, std::move(next));
    }
    return old ? *old : TIconProvider();
}

QImage ProvideIcon(const QString &path, int iconIndex, int size)
{
    std::shared_ptr<const TIconProvider> provider;
    {
        std::lock_guard guard(Slot().lock);
        // This copy keeps the callback alive through the call below, even if SetIconProvider
        // replaces it meanwhile.
        provider = Slot().provider;
    }
    return provider ? (*provider)(path, iconIndex, size) : QImage();
}

} // namespace imgutils
