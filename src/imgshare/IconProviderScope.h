#pragma once
// Installs the desktop's icon look-up (platform::LoadIcon, which needs the
// widget style) as the image utilities' icon provider for as long as the object
// lives, and removes it again, before the application object goes away.
//
// Threading and ownership: made and destroyed on the user-interface thread by
// whoever owns the application object, after it is made and before it ends.
namespace imgshare
{

class TIconProviderScope
{
public:
    TIconProviderScope();
    ~TIconProviderScope();
    TIconProviderScope(const TIconProviderScope &) = delete;
    TIconProviderScope &operator=(const TIconProviderScope &) = delete;
};

} // namespace imgshare
