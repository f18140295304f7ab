#pragma once
// Addresses of the maker's web presence: the start page the web panel shows
// (bundled with the program, no network needed), the web page "ホームページ"
// opens in the default browser, and the host named in the contact sheet's
// credit line. The host lies in the reserved ".example" domain.
#include <QString>

namespace app
{

inline constexpr char kMakerHost[] = "www.orlith.example";
inline constexpr char kMakerPage[] = "https://www.orlith.example/";
inline constexpr char kStartPage[] = "qrc:/vostrel/start.html";

} // namespace app
