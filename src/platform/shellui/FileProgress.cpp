/*
 * Adds the bytes of finished items to those of the current one and turns the sum into a share of
 * the total. Callback and ItemDone both report through Update, which runs the hook.
 */
#include "platform/shellui/FileProgress.h"

#include <algorithm>

namespace platform
{

namespace
{

constexpr qint64 Steps = 1000;

TFileProgress::TUpdateHook &UpdateHook()
{
    static TFileProgress::TUpdateHook hook;
    return hook;
}

} // namespace

TFileProgress::TFileProgress() : FCancellable(g_cancellable_new()) {}

TFileProgress::TUpdateHook TFileProgress::SetUpdateHook(TUpdateHook hook)
{
    TUpdateHook old = std::move(UpdateHook());
    UpdateHook() = std::move(hook);
    return old;
}

void TFileProgress::SetTotal(qint64 bytes)
{
    // At least 1, because Permille divides by it.
    FTotal = std::max<qint64>(bytes, 1);
}

void TFileProgress::Update(qint64 bytes)
{
    FCurrent = bytes;
    if (UpdateHook())
        UpdateHook()(*this);
}

void TFileProgress::ItemDone(qint64 bytes)
{
    FDone += bytes;
    Update(0);
}

int TFileProgress::Permille() const
{
    const qint64 total = FTotal;
    // Total 4000, done 1000, current 500 gives 375; capping at the total keeps it within 1000.
    return int(std::min(FDone + FCurrent, total) * Steps / total);
}

void TFileProgress::Callback(goffset current, goffset, gpointer data)
{
    static_cast<TFileProgress *>(data)->Update(current);
}

} // namespace platform
