#pragma once
// Free space between cells, in pixels. User-interface thread only; owned by TView.
#include "imgshare/OptionObject.h"

namespace imgshare
{

class TIconSpacing : public TOptionObject
{
public:
    int X() const { return FX; }
    int Y() const { return FY; }
    void SetX(int v) { SetFiring(FX, v); }
    void SetY(int v) { SetFiring(FY, v); }

    // Copies X and Y without firing.
    void Assign(const TIconSpacing &source)
    {
        FX = source.FX;
        FY = source.FY;
    }

private:
    int FX = 15;
    int FY = 32;
};

} // namespace imgshare
