#pragma once
// The cell pictures of a folder across a re-read of it. A re-read makes every
// item anew; each new item whose file has the same path, size and modification
// time as when its picture was taken gets that picture back, so the visible
// cells do not go blank while the folder changes and no unchanged file is
// rendered again.
// Threading: user-interface thread only. Ownership: holds copies of the
// pictures (shared image data), nothing of the items.
#include "imgshare/FileStamp.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace imgshare
{
class TPanelItems;
} // namespace imgshare

namespace imgpanel
{

class TKeptPictures
{
public:
    // Keeps the picture of every item that has one and a stamp.
    void Remember(imgshare::TPanelItems &items);
    // Gives the kept pictures to the items of `where` (path -> index) whose
    // files did not change; the number of pictures given back.
    int Restore(imgshare::TPanelItems &items, const QHash<QString, int> &where) const;

private:
    struct TKept {
        QImage Bitmap;
        bool Shared = false;
        bool Done = false;
        imgshare::TFileStamp Stamp;
    };
    QHash<QString, TKept> FKept;
};

} // namespace imgpanel
