#pragma once
// The one-beep reaction of guarded handlers. Beep() sounds the system bell
// through QApplication::beep() unless a handler was installed (tests install
// one that counts). User-interface thread only.
#include <functional>

namespace platform
{

using BeepHandler = std::function<void()>;

// Sounds one beep (or calls the installed handler instead).
void Beep();

// Replaces what Beep() does; an empty handler restores the system bell.
// Returns the handler that was installed before.
BeepHandler SetBeepHandler(BeepHandler handler);

} // namespace platform
