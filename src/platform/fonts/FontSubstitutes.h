#pragma once
// The program asks for its fonts by the names its windows were designed with
// ("MS UI Gothic", "ＭＳ Ｐゴシック"). Those faces are not on a Linux system, so
// the names are mapped to the installed IPA Gothic faces, which hold the
// Japanese glyphs of the captions. Call once on the user-interface thread
// after the application object exists.
namespace platform
{

class FontSubstitutes
{
public:
    static void Install();
};

} // namespace platform
