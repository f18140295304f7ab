#pragma once
// Drawing helpers of the display options: the two colours of a bevel and the
// placement of a picture in a box. Pure functions; any thread.
#include "imgshare/OptionTypes.h"
#include "platform/graphics/TColor.h"

#include <QRect>
#include <utility>

namespace imgshare
{

// (top-left colour, bottom-right colour) of a bevel cut.
std::pair<platform::TColor, platform::TColor> BevelColors(TBevelCut cut);

// A picture of w x h placed in a box of W x H: never enlarged, shrunk to fit
// keeping its aspect when larger, the whole box when a side is 0 or less, and
// centred in the box.
QRect FitRect(int w, int h, int W, int H);

} // namespace imgshare
