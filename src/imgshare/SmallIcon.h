#pragma once
// The small icon badge drawn onto a freshly taken thumbnail. User-interface
// thread only; owned by TViewImage.
#include "imgshare/OptionObject.h"
#include "imgshare/OptionTypes.h"
#include "imgutils/ImgTypes.h"

#include <QPoint>

namespace imgshare
{

class TSmallIcon : public TOptionObject
{
public:
    static constexpr int BadgeSize = 16;

    TIconPosition IconPos() const { return FIconPos; }
    int Space() const { return FSpace; }
    void SetIconPos(TIconPosition v) { SetFiring(FIconPos, v); }
    void SetSpace(int v) { SetFiring(FSpace, v); }

    // Copies IconPos only; the target keeps its Space. No event.
    void Assign(const TSmallIcon &source) { FIconPos = source.FIconPos; }

    // Whether a thumbnail of `kind` gets a badge: a corner is chosen, the kind is
    // not shown by its icon, and the DispImage bit the kind table gives it is in
    // `dispImage`.
    bool ShowsBadge(imgutils::TImageType kind, imgutils::TDispImage dispImage) const;
    // Left-top of the badge inside a picture of imageWidth x imageHeight; Space is
    // kept from the right and bottom edges only.
    QPoint BadgeOrigin(int imageWidth, int imageHeight) const;

private:
    TIconPosition FIconPos = iipRightBottom;
    int FSpace = 2;
};

} // namespace imgshare
