#pragma once
// Free space between a cell's picture and its decoration. User-interface thread
// only; owned by TViewImage.
#include "imgshare/OptionObject.h"

namespace imgshare
{

class TBlankSpace : public TOptionObject
{
public:
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int v) { SetFiring(FLeft, v); }
    void SetTop(int v) { SetFiring(FTop, v); }
    void SetRight(int v) { SetFiring(FRight, v); }
    void SetBottom(int v) { SetFiring(FBottom, v); }

    int Horizontal() const { return FLeft + FRight; }
    int Vertical() const { return FTop + FBottom; }

private:
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
};

} // namespace imgshare
