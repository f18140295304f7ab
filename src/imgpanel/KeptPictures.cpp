/*
 * Carries cell pictures over a rebuild of the item list, with the file path as the key. Remember
 * has to run while the old items still exist, Restore once the new ones are indexed. Restore
 * leaves the kept set untouched; the next Remember empties it.
 */
#include "imgpanel/KeptPictures.h"

#include "imgshare/PanelItems.h"

namespace imgpanel
{

void TKeptPictures::Remember(imgshare::TPanelItems &items)
{
    FKept.clear();
    for (int i = 0; i < items.Count(); ++i) {
        imgshare::TPanelItem &item = *items.Item(i);
        if (item.Bitmap().isNull() || !item.PictureStamp().Valid())
            continue;
        const QString path = item.FullPath();
        if (!path.isEmpty())
            FKept.insert(path, {item.Bitmap(), item.BitmapShared(), item.ThumbnailDone(),
                                item.PictureStamp()});
    }
}

int TKeptPictures::Restore(imgshare::TPanelItems &items, const QHash<QString, int> &where) const
{
    int restored = 0;
    for (auto it = FKept.cbegin(); it != FKept.cend(); ++it) {
        const int index = where.value(it.key(), -1);
        // The stamp is taken from the file again here, so a picture of changed content is dropped.
        if (index < 0 || imgshare::TFileStamp::Of(it.key()) != it->Stamp)
            continue;
        imgshare::TPanelItem &item = *items.Item(index);
        item.SetBitmap(it->Bitmap);
        item.SetBitmapShared(it->Shared);
        item.SetThumbnailDone(it->Done);
        item.SetPictureStamp(it->Stamp);
        ++restored;
    }
    return restored;
}

} // namespace imgpanel
