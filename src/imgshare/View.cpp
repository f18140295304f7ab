#include "imgshare/View.h"

namespace imgshare
{

TView::TView(platform::TObject *panel) : FPanel(panel)
{
    SetDispTypes(std::make_unique<TDispTypes>());
    SetIconSpacing(std::make_unique<TIconSpacing>());
}

void TView::Fire(const platform::TNotifyEvent &event)
{
    if (event)
        event(this);
}

void TView::SetShowCaptions(bool v)
{
    if (v == FShowCaptions)
        return;
    FShowCaptions = v;
    Fire(OnChange2);
}

void TView::SetDispTypes(std::unique_ptr<TDispTypes> v)
{
    if (!v || v.get() == FDispTypes.get())
        return;
    FDispTypes = std::move(v);
    FDispTypes->OnChange = [this](platform::TObject *) { Fire(OnChange1); };
    Fire(OnChange1);
}

void TView::SetIconSpacing(std::unique_ptr<TIconSpacing> v)
{
    if (!v || v.get() == FIconSpacing.get())
        return;
    FIconSpacing = std::move(v);
    FIconSpacing->OnChange = [this](platform::TObject *) { Fire(OnChange2); };
}

} // namespace imgshare
