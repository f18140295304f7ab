#pragma once
// Types shared by the image utilities, the item model and the panel.
#include <cstdint>

namespace imgutils
{

// The kind of a file-system object; ordinals 0 to 16 are part of stored data,
// the later ones are only ever held in memory. ImgKinds.h says which
// extensions give each kind and how it is shown.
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
    iitAvi,
    iitPicture,  // a picture read by Qt's image plug-ins
    iitSvg,      // a scalable vector drawing (SVG, gzip-compressed SVGZ)
    iitVideo,    // a video in any container FFmpeg reads
    iitHeif,     // a HEIF picture: HEIC photos, AVIF pictures
    iitRaw = 21, // a camera RAW file, shown by the preview the camera embedded
    iitJxl = 22, // a JPEG XL picture
    // A file of no other kind whose MIME type a desktop thumbnailer renders.
    iitThumbnailer = 23
};

// Set of TImageType, one bit per ordinal; the full set of the first 17 kinds,
// 131071, is the stored default.
using TDispImage = std::uint32_t;
inline constexpr TDispImage DispImageBit(TImageType t)
{
    return TDispImage(1) << int(t);
}
inline constexpr TDispImage DispImageAll = 131071;

// How a picture is fitted to a cell's image box.
enum TGetType : int { igtNormal, igtPreview, igtStretch, igtFit };

// Where the thumbnail cache file lives.
enum TPathType : int { iptFree, iptApp, iptFolder, iptWin, iptTemp };

} // namespace imgutils
