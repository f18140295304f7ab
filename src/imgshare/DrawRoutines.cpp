#include "imgshare/DrawRoutines.h"

#include "imgutils/ImgUtil.h"

namespace imgshare
{

std::pair<platform::TColor, platform::TColor> BevelColors(TBevelCut cut)
{
    if (cut == bvLowered)
        return {platform::clBtnShadow, platform::clBtnHighlight};
    return {platform::clBtnHighlight, platform::clBtnShadow};
}

QRect FitRect(int w, int h, int W, int H)
{
    // The size follows the loader's own fit, whose ratios are formed in extended
    // precision: 720 x 540 into 70 x 51 is 67 wide, as the thumbnails are.
    const QSize size = imgutils::TImgUtil::FitInside(w, h, W, H);
    return QRect((W - size.width()) / 2, (H - size.height()) / 2, size.width(), size.height());
}

} // namespace imgshare
