#include "platform/shellui/FileProgress.h"

#include <QApplication>
#include <algorithm>

namespace platform
{

namespace
{

constexpr qint64 ShowAfterMs = 500;
constexpr int Steps = 1000;

TFileProgress::TUpdateHook &UpdateHook()
{
    static TFileProgress::TUpdateHook hook;
    return hook;
}

} // namespace

TFileProgress::TFileProgress(QString label, qint64 totalBytes)
    : FLabel(std::move(label)), FTotal(std::max<qint64>(totalBytes, 1)),
      FCancellable(g_cancellable_new())
{
    FClock.start();
}

TFileProgress::~TFileProgress() = default;

TFileProgress::TUpdateHook TFileProgress::SetUpdateHook(TUpdateHook hook)
{
    TUpdateHook old = std::move(UpdateHook());
    UpdateHook() = std::move(hook);
    return old;
}

void TFileProgress::Update(qint64 bytes)
{
    if (UpdateHook())
        UpdateHook()(*this);
    if (!FDialog && FClock.elapsed() >= ShowAfterMs) {
        FDialog = std::make_unique<QProgressDialog>(FLabel, QStringLiteral("Cancel"), 0, Steps,
                                                    QApplication::activeWindow());
        FDialog->setWindowModality(Qt::WindowModal);
        FDialog->setMinimumDuration(0);
        QObject::connect(FDialog.get(), &QProgressDialog::canceled,
                         [this] { g_cancellable_cancel(FCancellable.get()); });
    }
    if (FDialog) {
        const qint64 done = std::min(FDone + bytes, FTotal);
        // A modal dialog runs the pending events here, so Cancel is seen.
        FDialog->setValue(int(done * Steps / FTotal));
    }
}

void TFileProgress::ItemDone(qint64 bytes)
{
    FDone += bytes;
    Update(0);
}

void TFileProgress::Callback(goffset current, goffset, gpointer data)
{
    static_cast<TFileProgress *>(data)->Update(current);
}

} // namespace platform
