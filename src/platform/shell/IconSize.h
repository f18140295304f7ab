#pragma once
// The standard sizes of the shell's icons, shared by the icon look-up of the
// user-interface side and by the image utilities that draw an icon in place of
// a picture.

namespace platform
{

// The standard size of a large shell icon and of a small one.
inline constexpr int LargeIconSize = 32;
inline constexpr int SmallIconSize = 16;

} // namespace platform
