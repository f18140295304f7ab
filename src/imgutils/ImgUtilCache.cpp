// TImgUtil: the thumbnail cache interplay (only with AutoThumb on, GetType
// other than igtNormal, and a Thumbnail assigned). The cache holds the fitted
// thumbnail as JPEG; a cached thumbnail is fitted again on reading.
#include "ImgUtil.h"

#include "Thumb.h"
#include "platform/jpeg/JpegDecoder.h"
#include "platform/jpeg/JpegEncoder.h"
#include "platform/jpeg/JpegError.h"

#include <exception>
#include <mutex>

namespace imgutils
{

bool TImgUtil::CacheInUse() const
{
    return FAutoThumb && FThumbnail != nullptr;
}

bool TImgUtil::ReadFromCache(const QString &FileName, int W, int H)
{
    const std::lock_guard lock(FThumbnail->Lock());
    QByteArray data;
    if (!FThumbnail->ReadEntry(FileName, data))
        return false;
    try {
        platform::JpegDecoder jpeg(data);
        FitJpeg(jpeg, W, H);
    } catch (const platform::JpegError &) {
        // A record whose picture cannot be decoded is dropped and counts as no
        // record: the file is decoded anew instead of failing the whole load.
        FBitmap = QImage(0, 0, QImage::Format_BGR888);
        FThumbnail->RemoveEntry(FileName);
        return false;
    }
    FSourceWidth = FThumbnail->Entry().SourceWidth;
    FSourceHeight = FThumbnail->Entry().SourceHeight;
    return true;
}

// Best effort: the picture is shown whether or not it could be stored, and a
// failed store leaves the cache file as it was (WriteEntry undoes its part).
void TImgUtil::StoreToCache(const QString &FileName)
{
    const std::lock_guard lock(FThumbnail->Lock());
    TThumbEntry &entry = FThumbnail->Entry();
    entry.Reserved1 = 0;
    entry.Reserved2 = 0;
    entry.ThumbWidth = FBitmap.width();
    entry.ThumbHeight = FBitmap.height();
    entry.SourceWidth = FSourceWidth;
    entry.SourceHeight = FSourceHeight;
    try {
        FThumbnail->WriteEntry(FileName, platform::JpegEncoder(FQuality).encode(FBitmap));
    } catch (const std::exception &) {
        // Not stored; the next load decodes the file again.
    }
}

} // namespace imgutils
