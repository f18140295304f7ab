#pragma once
// Base of the option objects that report their own changes: a firing setter
// stores a value only when it differs and then calls OnChange with the object as
// Sender. User-interface thread only.
#include "platform/core/Persistent.h"

namespace imgshare
{

class TOptionObject : public platform::TPersistent
{
public:
    platform::TNotifyEvent OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }
    // Stores `value` and fires when it differs from `field`.
    template <class T> void SetFiring(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }
};

} // namespace imgshare
