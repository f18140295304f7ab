#pragma once
// Flag values of the shell namespace layer: item attributes (SFGAO_*), display
// name kinds (SHGDN_*), enumeration content (SHCONTF_*) and special folders
// (CSIDL_*), context menu flags (CMF_*). The numbers are the ones the item model and the panel
// store and pass around, so they keep the values the rest of the program expects.
#include <cstdint>

namespace platform
{

// Item attributes answered by TShellFolder::GetAttributesOf.
inline constexpr std::uint32_t SFGAO_CANCOPY = 0x1;
inline constexpr std::uint32_t SFGAO_CANMOVE = 0x2;
inline constexpr std::uint32_t SFGAO_CANLINK = 0x4;
inline constexpr std::uint32_t SFGAO_CANRENAME = 0x10;
inline constexpr std::uint32_t SFGAO_CANDELETE = 0x20;
inline constexpr std::uint32_t SFGAO_DROPTARGET = 0x100;
inline constexpr std::uint32_t SFGAO_LINK = 0x10000;
inline constexpr std::uint32_t SFGAO_SHARE = 0x20000;
inline constexpr std::uint32_t SFGAO_READONLY = 0x40000;
inline constexpr std::uint32_t SFGAO_HIDDEN = 0x80000;
inline constexpr std::uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr std::uint32_t SFGAO_FOLDER = 0x20000000;
inline constexpr std::uint32_t SFGAO_FILESYSTEM = 0x40000000;

// Kinds of display name.
inline constexpr std::uint32_t SHGDN_NORMAL = 0;
inline constexpr std::uint32_t SHGDN_INFOLDER = 0x1;
inline constexpr std::uint32_t SHGDN_FOREDITING = 0x1000;
inline constexpr std::uint32_t SHGDN_FORPARSING = 0x8000;

// What an enumeration lists.
inline constexpr std::uint32_t SHCONTF_FOLDERS = 0x20;
inline constexpr std::uint32_t SHCONTF_NONFOLDERS = 0x40;
inline constexpr std::uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;

// Special folders: the desktop is the file-system root; the desktop directory
// is the user's desktop folder.
inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;

// Icon look-up flags of TSystemImageList::FileInfoIndex.
inline constexpr std::uint32_t SHGFI_SMALLICON = 0x1;
inline constexpr std::uint32_t SHGFI_PIDL = 0x8;
inline constexpr std::uint32_t SHGFI_SYSICONINDEX = 0x4000;

// What a context menu object adds in QueryContextMenu. CMF_DEFAULTONLY: only
// the default entry; CMF_NODEFAULT: no entry is marked default; CMF_CANRENAME:
// the caller can rename in place, so a "Rename" entry is offered. The others
// are accepted and change nothing here.
inline constexpr std::uint32_t CMF_NORMAL = 0;
inline constexpr std::uint32_t CMF_DEFAULTONLY = 0x1;
inline constexpr std::uint32_t CMF_VERBSONLY = 0x2;
inline constexpr std::uint32_t CMF_EXPLORE = 0x4;
inline constexpr std::uint32_t CMF_NOVERBS = 0x8;
inline constexpr std::uint32_t CMF_CANRENAME = 0x10;
inline constexpr std::uint32_t CMF_NODEFAULT = 0x20;
inline constexpr std::uint32_t CMF_INCLUDESTATIC = 0x40;
inline constexpr std::uint32_t CMF_RESERVED = 0xffff0000;

} // namespace platform
