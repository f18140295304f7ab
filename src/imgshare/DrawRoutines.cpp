#include "imgshare/DrawRoutines.h"

#include <cmath>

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
    int width = w, height = h;
    if (w > W || h > H) {
        if (w <= 0 || h <= 0) {
            width = W;
            height = H;
        } else {
            const double r = double(w) / double(h);
            if (h < w) {
                width = W;
                height = int(std::trunc(W / r));
                if (height > H) {
                    height = H;
                    width = int(std::trunc(H * r));
                }
            } else {
                height = H;
                width = int(std::trunc(H * r));
                if (width > W) {
                    width = W;
                    height = int(std::trunc(W / r));
                }
            }
        }
    }
    return QRect((W - width) / 2, (H - height) / 2, width, height);
}

} // namespace imgshare
