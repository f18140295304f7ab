#pragma once
// Addresses of the maker's web presence: the start page the web panel shows
// (bundled with the program, no network needed), the web page "ホームページ"
// opens in the default browser. The host lies in the reserved ".example"
// domain, the same host the contact sheet's credit line names.
#include <QString>

namespace app
{

inline constexpr char kMakerPage[] = "https://www.orlithtools.example/";
inline constexpr char kStartPage[] = "qrc:/vostrel/start.html";

} // namespace app
