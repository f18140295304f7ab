#pragma once
// Types shared by the image utilities, the item model and the panel.
#include <cstdint>

namespace imgutils
{

// The kind of a file-system object; ordinals 0 to 16 are part of stored data.
enum TImageType : int {
    iitNone,
    iitSusie,
    iitBmp,
    iitJpeg,
    iitIco,
    iitCur,
    iitAni,
    iitEmf,
    iitWmf,
    iitExe,
    iitDll,
    iitHtml,
    iitTxt,
    iitEml,
    iitDir,
    iitCustom,
    iitAvi
};

// Set of TImageType, one bit per ordinal; the full set is 131071.
using TDispImage = std::uint32_t;
inline constexpr TDispImage DispImageBit(TImageType t)
{
    return TDispImage(1) << int(t);
}
inline constexpr TDispImage DispImageAll = 131071;

// Kinds shown by their shell icon instead of a decoded picture.
inline constexpr bool IsIconKind(TImageType t)
{
    return t == iitNone || t == iitIco || t == iitCur || t == iitAni || t == iitExe ||
           t == iitDll || t == iitDir;
}

// How a picture is fitted to a cell's image box.
enum TGetType : int { igtNormal, igtPreview, igtStretch, igtFit };

// Where the thumbnail cache file lives.
enum TPathType : int { iptFree, iptApp, iptFolder, iptWin, iptTemp };

} // namespace imgutils
