#pragma once
// Types the panel publishes and the item model shares with it.
#include <cstdint>

namespace imgshare
{

enum TViewMode : int { ivmFolder, ivmFile };

// The ordinal is the column number passed to the folder's item comparison.
// istDateTaken (a photo's EXIF date, else istDate's) is the browser's own.
enum TSortTypeEx : int { istName, istSize, istType, istDate, istAttr, istDateTaken };

// Set of drag kinds; the bit values are used directly as drop effects.
using TDragType = std::uint8_t;
inline constexpr TDragType idtCopy = 1;
inline constexpr TDragType idtMove = 2;
inline constexpr TDragType idtLink = 4;

} // namespace imgshare
