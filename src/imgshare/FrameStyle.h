#pragma once
// The frame drawn around a cell (plain or selected). User-interface thread only;
// owned by TViewImage.
#include "imgshare/OptionObject.h"
#include "platform/graphics/TColor.h"

namespace imgshare
{

class TFrameStyle : public TOptionObject
{
public:
    TFrameStyle() = default;
    TFrameStyle(bool visible, platform::TColor color, int width)
        : FVisible(visible), FColor(color), FWidth(width)
    {
    }

    bool Visible() const { return FVisible; }
    platform::TColor Color() const { return FColor; }
    int Width() const { return FWidth; }
    void SetVisible(bool v) { SetFiring(FVisible, v); }
    void SetColor(platform::TColor v) { SetFiring(FColor, v); }
    void SetWidth(int v) { SetFiring(FWidth, v); }

    // Copies Visible, Color and Width without firing.
    void Assign(const TFrameStyle &source)
    {
        FVisible = source.FVisible;
        FColor = source.FColor;
        FWidth = source.FWidth;
    }

private:
    bool FVisible = true;
    platform::TColor FColor = platform::clInactiveBorder;
    int FWidth = 1;
};

} // namespace imgshare
