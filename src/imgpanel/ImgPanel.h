#pragma once
// The image panel as applications place it: TCustomImgPanel with its
// properties and events published at their defaults. Adds no state.
#include "imgpanel/CustomImgPanel.h"

namespace imgpanel
{

class TImgPanel : public TCustomImgPanel
{
public:
    using TCustomImgPanel::TCustomImgPanel;
};

} // namespace imgpanel
