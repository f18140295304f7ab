// TImgUtil: the desktop's shared thumbnail cache, a second source consulted
// after the cache file. Only pictures whose thumbnail is the picture itself
// scaled down (bitmaps, JPEG) are taken from it or written to it: other
// programs draw text, pages and videos differently from the cell's renderers.
#include "ImgUtil.h"

#include "DeferredWrites.h"
#include "SharedThumbCache.h"
#include "platform/core/Cancel.h"
#include "platform/core/RegularFile.h"

#include <cmath>

namespace imgutils
{

namespace
{

QString mimeTypeOf(TImageType kind)
{
    return kind == iitJpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/bmp");
}

} // namespace

bool TImgUtil::SharedCacheInUse(TImageType Kind) const
{
    return FSharedCache && FGetType != igtNormal && (Kind == iitBmp || Kind == iitJpeg);
}

int TImgUtil::LoadThroughSharedCache(TImageType Kind, const QString &FileName, int W, int H)
{
    // A file that cannot be read is left to the loader, as the standard
    // says: neither looked up nor recorded as a failure, since a record would
    // outlive the cause (a change of permissions changes neither the file's
    // time nor its size).
    if (!platform::OpenRegularFile(FileName).Valid())
        return LoadByKind(Kind, FileName, W, H, 0);
    const TSharedThumbCache::TSource source = TSharedThumbCache::Describe(FileName);
    const int pixels = TSharedThumbCache::FolderPixels(int(std::ceil(W * FDevicePixelRatio)),
                                                       int(std::ceil(H * FDevicePixelRatio)));
    QImage picture;
    QSize sourceSize;
    switch (FSharedCache->Find(source, pixels, picture, sourceSize)) {
    case TSharedThumbCache::tlHit:
        FBitmap = picture.convertToFormat(QImage::Format_BGR888);
        FSourceWidth = sourceSize.isValid() ? sourceSize.width() : FBitmap.width();
        FSourceHeight = sourceSize.isValid() ? sourceSize.height() : FBitmap.height();
        FitToSourceBox(W, H);
        if (CacheInUse())
            StoreToCache(FileName);
        return 0;
    case TSharedThumbCache::tlFailed:
        // Known to fail until the file changes: the failure without a decode.
        return LoadByKind(iitNone, FileName, W, H, 0);
    case TSharedThumbCache::tlMiss:
        break;
    }
    if (!FSharedCacheWrite || pixels == 0 || !FSharedCache->MayStore(source.Path)) {
        const int result = LoadByKind(Kind, FileName, W, H, 0);
        if (result == 0 && CacheInUse())
            StoreToCache(FileName);
        return result;
    }
    // A camera photo's own thumbnail fills the cell now; its entry, decoded
    // from the picture at the entry's size, waits with the write until the
    // processors are idle.
    if (Kind == iitJpeg && FDeferredWrites && LoadExifThumbnailOnly(FileName, W, H)) {
        std::function<void()> store = [cache = FSharedCache, source, pixels, FileName,
                                       performance = FPerformance] {
            TImgUtil util;
            util.SetPerformance(performance);
            util.SetIconFallback(false);
            if (util.LoadImage(FileName, pixels, pixels) == 0)
                cache->Store(source, pixels, util.Bitmap(),
                             QSize(util.SourceWidth(), util.SourceHeight()), mimeTypeOf(iitJpeg));
        };
        if (!FDeferredWrites->Post(store, size_t(pixels) * size_t(pixels) * 3))
            store();
        if (CacheInUse())
            StoreToCache(FileName);
        return 0;
    }
    // Rendered once at the entry's size (never enlarged), stored, and fitted
    // to the cell from there.
    const TGetType mode = FGetType;
    FGetType = igtPreview;
    const int result = LoadByKind(Kind, FileName, pixels, pixels, 0);
    FGetType = mode;
    if (result != 0) {
        // Only a file that was read and could not be decoded is recorded: a
        // stop request or a want of memory says nothing about the file.
        if (!platform::CancelRequested() && !FOutOfMemory)
            FSharedCache->StoreFailure(source);
        return result;
    }
    // Written later when a writer is set and has room; otherwise now.
    std::function<void()> store = [cache = FSharedCache, source, pixels, picture = FBitmap,
                                   sourceSize = QSize(FSourceWidth, FSourceHeight),
                                   mimeType = mimeTypeOf(Kind)] {
        cache->Store(source, pixels, picture, sourceSize, mimeType);
    };
    if (!FDeferredWrites || !FDeferredWrites->Post(store, size_t(FBitmap.sizeInBytes())))
        store();
    FitToSourceBox(W, H);
    if (CacheInUse())
        StoreToCache(FileName);
    return 0;
}

} // namespace imgutils
