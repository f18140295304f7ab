/*
 * Decides whether a thumbnail gets a badge and at which corner it goes.
 */
#include "imgshare/SmallIcon.h"

#include "imgutils/ImgKinds.h"

namespace imgshare
{

bool TSmallIcon::ShowsBadge(imgutils::TImageType kind, imgutils::TDispImage dispImage) const
{
    return FIconPos != iipNone && !imgutils::IsIconKind(kind) &&
           (dispImage & imgutils::BadgeBit(kind)) != 0;
}

QPoint TSmallIcon::BadgeOrigin(int imageWidth, int imageHeight) const
{
    // With an image 120 wide and Space 2, right is 120 - 2 - 16 = 102. An image under 18 gives a
    // negative origin.
    const int right = imageWidth - FSpace - BadgeSize;
    const int bottom = imageHeight - FSpace - BadgeSize;
    switch (FIconPos) {
    case iipLeftBottom:
        return {0, bottom};
    case iipRightTop:
        return {right, 0};
    case iipRightBottom:
        return {right, bottom};
    default:
        return {0, 0};
    }
}

} // namespace imgshare
