#pragma once
// Enumerations and sets used by the display options.
#include <cstdint>

namespace imgshare
{

enum TBevelCut : int { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle : int { bsNone, bsSingle };
using TBevelWidth = int;
using TBorderWidth = int;

// Corner of the small icon badge on a thumbnail.
enum TIconPosition : int { iipNone, iipLeftTop, iipLeftBottom, iipRightTop, iipRightBottom };

// Members of the shell context-menu flag set, one bit per ordinal.
enum TContextMenuTypeMember : int {
    ictNormal,
    ictDefaultOnly,
    ictVerbsOnly,
    ictExplore,
    ictNoverbs,
    ictCanRename,
    ictNoDefault,
    ictIncludeStatic,
    ictReserved
};
using TContextMenuType = std::uint32_t;
inline constexpr TContextMenuType ContextMenuBit(TContextMenuTypeMember m)
{
    return TContextMenuType(1) << int(m);
}

// Kinds of folder change the watcher reports, one bit per ordinal.
enum TNotifyType : int {
    intFileName,
    intDirName,
    intAttributes,
    intSize,
    intLastWrite,
    intLastAccess,
    intCreation,
    intSecurity
};
using TNotifyTypes = std::uint32_t;
inline constexpr TNotifyTypes NotifyTypeBit(TNotifyType t)
{
    return TNotifyTypes(1) << int(t);
}

} // namespace imgshare
