#pragma once
// Base classes of the program's objects that raise events: TObject is what an
// event names as its Sender, TPersistent the base of option objects whose
// settings can be copied. TNotifyEvent is the plain change event. No state;
// thread use is that of the derived class.
#include <functional>

namespace platform
{

class TObject
{
public:
    virtual ~TObject() = default;
};

class TPersistent : public TObject
{
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

} // namespace platform
