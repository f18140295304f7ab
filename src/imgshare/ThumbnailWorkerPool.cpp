#include "imgshare/ThumbnailWorkerPool.h"

#include "imgshare/PanelItems.h"
#include "imgshare/ThumbnailHost.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"

#include <cmath>

namespace imgshare
{

ThumbnailWorkerPool::~ThumbnailWorkerPool()
{
    StopWork();
}

bool ThumbnailWorkerPool::CreateNextWorker()
{
    const int id = TakeNext();
    if (IsRunning(id))
        return false;
    TPanelItems &items = FHost.ThumbnailItems();
    const int index = items.IndexOfId(id);
    if (index < 0)
        return false;
    TPanelItem &item = *items.Item(index);
    if (item.ThumbnailDone())
        return false;
    FHost.ImageLoad(item);
    // OnImageLoad may have changed the list; look the Id up again.
    const int now = items.IndexOfId(id);
    if (now < 0)
        return false;
    TPanelItem &current = *items.Item(now);
    const TViewImage &options = FHost.ThumbnailOptions();
    TThumbJob job;
    job.Id = id;
    job.Path = current.FullPath();
    const double scale = FHost.ThumbnailScale();
    job.Width = int(std::lround(options.ImageWidth() * scale));
    job.Height = int(std::lround(options.ImageHeight() * scale));
    job.Kind = current.ImageType();
    // The worker never looks up an icon (that takes the widget style): a
    // failure travels back as its code, and the panel picks the item's icon
    // picture on its own thread.
    std::unique_ptr<imgutils::TImgUtil> loader = options.ImgUtil().CloneSettings();
    loader->SetIconFallback(false);
    // The job's box is already in device pixels (scaled above), so the
    // shared cache's size folder is chosen for it as it stands.
    MakeWorker(FHost.ThumbnailReceiver(), std::move(job), std::move(loader));
    return true;
}

} // namespace imgshare
