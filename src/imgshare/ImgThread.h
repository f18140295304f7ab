#pragma once
// One thumbnail job on its own thread. The job is a snapshot made on the
// user-interface thread (item Id, path, box size, the item's kind, a copy of
// the loader's settings); the worker renders it with its own image utility and
// posts a TThumbnailEvent holding the result and its own picture. It touches no
// item, no item list and no widget, and reads nothing the panel owns.
//
// Threading: made, resumed, raised, terminated, waited for and freed on the
// user-interface thread; Execute runs on the worker thread at a lowered
// scheduling priority. Terminate also cancels the render in progress: the
// loaders poll it between their steps. Ownership: owned by the pool (TImgThreads); owns its
// job and its image utility.
#include "imgutils/ImgTypes.h"
#include "platform/core/Thread.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class QObject;

namespace imgutils
{
class TImgUtil;
}

namespace imgshare
{

// Loads one file into the utility's result bitmap: the utility's LoadImage by
// default; tests put a wrapper here. Runs on the worker thread.
using TLoadFunction =
    std::function<int(imgutils::TImgUtil &util, const QString &path, int width, int height)>;

struct TThumbJob {
    int Id = -1;
    // Tells this job's completion from the completions of earlier jobs.
    std::uint64_t Token = 0;
    QString Path;
    int Width = 0;
    int Height = 0;
    // The item's kind as the user-interface thread knows it.
    imgutils::TImageType Kind = imgutils::iitNone;
};

class TImgThread : public platform::TThread
{
public:
    // The result a job posts when its loader threw.
    static constexpr int FailedResult = 2;

    // `receiver` gets the completion; it must outlive the thread (the pool's
    // owner stops the pool before it goes away).
    TImgThread(QObject *receiver, TThumbJob job, std::unique_ptr<imgutils::TImgUtil> loader,
               TLoadFunction load);
    ~TImgThread() override;

    const TThumbJob &Job() const { return FJob; }
    // Back to the normal scheduling priority, so that a worker being waited for
    // is not starved (best effort: the system may refuse it).
    void RaisePriority();
    // Terminates the worker and waits until its thread has ended.
    void Stop();

protected:
    void Execute() override;

private:
    // The render result and picture: -1 for kinds shown by their icon and when
    // termination was asked; the loader's result otherwise.
    int Render(QImage &picture, imgutils::TImageType &kind);
    void LowerPriority();

    QObject *FReceiver;
    TThumbJob FJob;
    std::unique_ptr<imgutils::TImgUtil> FLoader;
    TLoadFunction FLoad;
    std::atomic<int> FTid{0};
};

} // namespace imgshare
