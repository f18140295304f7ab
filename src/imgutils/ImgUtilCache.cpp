// TImgUtil: the thumbnail cache interplay (only with AutoThumb on, GetType
// other than igtNormal, and a Thumbnail assigned).
#include "ImgUtil.h"

namespace imgutils
{

bool TImgUtil::CacheInUse() const
{
    return FAutoThumb && FThumbnail != nullptr;
}

bool TImgUtil::ReadFromCache(const QString &, int, int)
{
    return false;
}

void TImgUtil::StoreToCache(const QString &) {}

} // namespace imgutils
