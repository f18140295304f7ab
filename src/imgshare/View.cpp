/*
 * Turns changes of the view options into item or layout notifications; both child setters go
 * through Adopt, which rewires the new child's change callback.
 */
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
    Fire(OnLayoutChange);
}

template <class T>
bool TView::Adopt(std::unique_ptr<T> &owned, std::unique_ptr<T> v,
                  const platform::TNotifyEvent &event)
{
    if (!v || v.get() == owned.get())
        return false;
    owned = std::move(v);
    // The captured reference is to an event member of this view, so a handler assigned after the
    // adoption is still the one called.
    owned->OnChange = [this, &event](platform::TObject *) { Fire(event); };
    return true;
}

void TView::SetDispTypes(std::unique_ptr<TDispTypes> v)
{
    if (Adopt(FDispTypes, std::move(v), OnItemsChange))
        Fire(OnItemsChange);
}

void TView::SetIconSpacing(std::unique_ptr<TIconSpacing> v)
{
    Adopt(FIconSpacing, std::move(v), OnLayoutChange);
}

} // namespace imgshare
