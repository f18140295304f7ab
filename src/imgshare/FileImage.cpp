/*
 * Turns the next queued Id into a thumbnail job, finding the item by Id because its index may have
 * moved, and makes no worker when the item is gone or already done.
 */
#include "imgshare/FileImage.h"

#include "imgshare/PanelItems.h"
#include "imgshare/ThumbnailHost.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"

namespace imgshare
{

TFileImage::~TFileImage()
{
    // Stops here because during the base destructor CreateNextWorker would no longer reach this
    // class.
    StopWork();
}

bool TFileImage::CreateNextWorker()
{
    const int id = TakeNext();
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
    // The path is read after ImageLoad, from the item as it stands then.
    job.Path = current.FullPath();
    job.Width = options.ImageWidth();
    job.Height = options.ImageHeight();
    job.Kind = current.ImageType();
    MakeWorker(FHost.ThumbnailReceiver(), std::move(job), options.ImgUtil().CloneSettings());
    return true;
}

} // namespace imgshare
