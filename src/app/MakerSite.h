#pragma once
// Addresses of the maker's web presence: the start page the web panel shows
// (bundled with the program, no network needed), the web page "ホームページ"
// opens in the default browser. The host lies in the reserved ".example"
// domain, the same host the contact sheet's credit line names. The start
// page is the design's; each catalogue names its own page in its language.
#include <QString>
#include <QtGlobal>

namespace app
{

inline constexpr char kMakerPage[] = "https://www.orlithtools.example/";
inline constexpr char kStartPage[] =
    QT_TRANSLATE_NOOP("app::MainWindow", "qrc:/vostrel/start.html");

} // namespace app
