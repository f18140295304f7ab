// TCustomImgPanel: the shell's context menu, its clipboard and delete verbs,
// and drag and drop.
#include "imgpanel/CustomImgPanel.h"

namespace imgpanel
{

void TCustomImgPanel::DoContextPopup(const QPoint &point, bool &handled)
{
    if (OnContextPopup)
        OnContextPopup(this, point, handled);
}

bool TCustomImgPanel::InvokeVerb(const QString &)
{
    return false;
}

bool TCustomImgPanel::PasteFiles()
{
    return false;
}

} // namespace imgpanel
