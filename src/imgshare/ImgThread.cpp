#include "imgshare/ImgThread.h"

#include "imgshare/ThumbnailEvent.h"
#include "imgutils/ImgKinds.h"
#include "imgutils/ImgUtil.h"
#include "platform/core/Cancel.h"

#include <QCoreApplication>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace imgshare
{

namespace
{

// One step below the normal priority, as a lowered worker has.
constexpr int LowerNice = 1;

} // namespace

TImgThread::TImgThread(QObject *receiver, TThumbJob job, std::unique_ptr<imgutils::TImgUtil> loader,
                       TLoadFunction load)
    : FReceiver(receiver), FJob(std::move(job)), FLoader(std::move(loader)), FLoad(std::move(load))
{
}

TImgThread::~TImgThread()
{
    Stop();
}

void TImgThread::LowerPriority()
{
    const int tid = int(::syscall(SYS_gettid));
    FTid = tid;
    ::setpriority(PRIO_PROCESS, id_t(tid), LowerNice);
}

void TImgThread::RaisePriority()
{
    const int tid = FTid;
    if (tid != 0 && !Finished())
        ::setpriority(PRIO_PROCESS, id_t(tid), 0);
}

void TImgThread::Stop()
{
    RaisePriority();
    Terminate();
    WaitFor();
}

void TImgThread::Execute()
{
    LowerPriority();
    if (Terminated())
        return;
    // The loaders stop between their steps once the pool asks this worker to end.
    const platform::TCancelScope cancel(TerminatedFlag());
    QImage picture;
    imgutils::TImageType kind = FJob.Kind;
    int result = -1;
    try {
        result = Render(picture, kind);
    } catch (...) {
        // A loader's exception ends the job as a failure: the item shows its
        // icon and the pool goes on.
        picture = QImage();
        result = FailedResult;
    }
    if (Terminated())
        return;
    auto event =
        std::make_unique<TThumbnailEvent>(FJob.Id, result, FJob.Token, std::move(picture), kind);
    QCoreApplication::postEvent(FReceiver, event.release()); // the queue owns it now
}

int TImgThread::Render(QImage &picture, imgutils::TImageType &kind)
{
    if (Terminated() || imgutils::IsIconKind(FJob.Kind))
        return -1;
    const int result = FLoad ? FLoad(*FLoader, FJob.Path, FJob.Width, FJob.Height)
                             : FLoader->LoadImage(FJob.Path, FJob.Width, FJob.Height, 0);
    kind = FLoader->ImageType();
    if (Terminated() || imgutils::IsIconKind(kind))
        return -1;
    // Only a rendered thumbnail travels back (the loader looks up no icon
    // here); a failure shows the item's icon, which the panel picks on its own
    // thread.
    if (result == 0)
        picture = FLoader->TakeBitmap();
    return result;
}

} // namespace imgshare
