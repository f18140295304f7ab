#pragma once
// The panel's View options: captions, the item filter (DispTypes) and the cell
// spacing (IconSpacing). A DispTypes change fires OnItemsChange (the panel refreshes
// its items); an IconSpacing or ShowCaptions change fires OnLayoutChange (the panel
// lays its grid out again). User-interface thread only; owned by the panel, and
// owns its DispTypes and IconSpacing (a replacing object is taken over, the
// replaced one freed).
#include "imgshare/DispTypes.h"
#include "imgshare/IconSpacing.h"

#include <memory>

namespace imgshare
{

class TView : public platform::TPersistent
{
public:
    explicit TView(platform::TObject *panel = nullptr);

    platform::TObject *Panel() const { return FPanel; }
    bool ShowCaptions() const { return FShowCaptions; }
    TDispTypes &DispTypes() const { return *FDispTypes; }
    TIconSpacing &IconSpacing() const { return *FIconSpacing; }

    void SetShowCaptions(bool v);
    // A different object replaces the owned one and fires OnItemsChange.
    void SetDispTypes(std::unique_ptr<TDispTypes> v);
    // Replaces the owned object without an event.
    void SetIconSpacing(std::unique_ptr<TIconSpacing> v);

    platform::TNotifyEvent OnItemsChange;
    platform::TNotifyEvent OnLayoutChange;

private:
    void Fire(const platform::TNotifyEvent &event);
    // Takes over a replacing child and routes its OnChange to `event`; false when
    // `v` is none or the object already owned.
    template <class T>
    bool Adopt(std::unique_ptr<T> &owned, std::unique_ptr<T> v,
               const platform::TNotifyEvent &event);

    platform::TObject *FPanel;
    bool FShowCaptions = true;
    std::unique_ptr<TDispTypes> FDispTypes;
    std::unique_ptr<TIconSpacing> FIconSpacing;
};

} // namespace imgshare
