#pragma once
// What the thumbnail worker pool needs of the panel that owns it: the items it
// makes jobs for, the options that size and render them, the OnImageLoad event
// and the object that receives completion events. User-interface thread only.
class QObject;

namespace imgshare
{

class TPanelItem;
class TPanelItems;
class TViewImage;

class IThumbnailHost
{
public:
    virtual ~IThumbnailHost() = default;

    virtual TPanelItems &ThumbnailItems() = 0;
    virtual TViewImage &ThumbnailOptions() = 0;
    // Fires the panel's OnImageLoad for `item` (a render is about to start).
    virtual void ImageLoad(TPanelItem &item) = 0;
    // Receives the TThumbnailEvent of every finished job (posted from the worker).
    virtual QObject *ThumbnailReceiver() = 0;
    // Device pixels per logical pixel of the screen the thumbnails are shown
    // on: jobs render that many times the image box, so that a scaled screen
    // shows every pixel of them.
    virtual double ThumbnailScale() const { return 1.0; }
};

} // namespace imgshare
