#pragma once
// The one table of file kinds: which extension gives which kind, which decoder
// reads it, whether the kind is shown by its shell icon instead of a decoded
// picture, and which DispImage bit turns the small icon badge on for it.
// DetectImageType, the loaders, the worker thread and the badge all read it,
// so a kind is added here and nowhere else. Constant data; any thread.
#include "ImgTypes.h"

#include <QString>

namespace imgutils
{

struct TKindRow {
    // Lower-case extension with its dot; null for the kinds no extension gives.
    const char *Ext;
    TImageType Kind;
    // Shown by its shell icon: nothing is decoded.
    bool Icon;
    // The kind whose DispImage bit decides the badge. The stored set has a
    // bit for each of the first 17 kinds only, so later kinds borrow the bit
    // of the first kind that is most like them.
    TImageType BadgeAs;
    // The name the kind's decoder knows the format by (a Qt image format, an
    // FFmpeg demuxer); null where the kind's loader needs none.
    const char *Decoder;
};

// Rows with an extension are checked in this order; the first one wins.
inline constexpr TKindRow KindTable[] = {
    {nullptr, iitNone, true, iitNone, nullptr},
    {nullptr, iitSusie, false, iitSusie, nullptr},
    {nullptr, iitDir, true, iitDir, nullptr},
    {nullptr, iitCustom, false, iitCustom, nullptr},
    {".bmp", iitBmp, false, iitBmp, nullptr},
    {".jpg", iitJpeg, false, iitJpeg, nullptr},
    {".jpeg", iitJpeg, false, iitJpeg, nullptr},
    {".ico", iitIco, true, iitIco, nullptr},
    {".cur", iitCur, true, iitCur, nullptr},
    {".ani", iitAni, true, iitAni, nullptr},
    {".emf", iitEmf, false, iitEmf, nullptr},
    {".wmf", iitWmf, false, iitWmf, nullptr},
    {".exe", iitExe, true, iitExe, nullptr},
    {".dll", iitDll, true, iitDll, nullptr},
    {".html", iitHtml, false, iitHtml, nullptr},
    {".htm", iitHtml, false, iitHtml, nullptr},
    {".eml", iitEml, false, iitEml, nullptr},
    {".txt", iitTxt, false, iitTxt, nullptr},
    {".avi", iitAvi, false, iitAvi, nullptr},
    // Pictures read by Qt's image plug-ins: badged as bitmaps.
    {".png", iitPicture, false, iitBmp, "png"},
    {".gif", iitPicture, false, iitBmp, "gif"},
    {".tif", iitPicture, false, iitBmp, "tiff"},
    {".tiff", iitPicture, false, iitBmp, "tiff"},
    {".webp", iitPicture, false, iitBmp, "webp"},
    {".tga", iitPicture, false, iitBmp, "tga"},
    {".icns", iitPicture, false, iitBmp, "icns"},
    {".ppm", iitPicture, false, iitBmp, "ppm"},
    {".pgm", iitPicture, false, iitBmp, "pgm"},
    {".pbm", iitPicture, false, iitBmp, "pbm"},
    {".xpm", iitPicture, false, iitBmp, "xpm"},
    {".xbm", iitPicture, false, iitBmp, "xbm"},
    // HEIF pictures (HEVC or AV1 coded) through libheif: badged as photos.
    {".heic", iitHeif, false, iitJpeg, nullptr},
    {".heif", iitHeif, false, iitJpeg, nullptr},
    {".hif", iitHeif, false, iitJpeg, nullptr},
    {".avif", iitHeif, false, iitJpeg, nullptr},
    // Camera RAW files, shown by the preview the camera embedded (libraw):
    // badged as photos.
    {".cr2", iitRaw, false, iitJpeg, nullptr},
    {".cr3", iitRaw, false, iitJpeg, nullptr},
    {".nef", iitRaw, false, iitJpeg, nullptr},
    {".arw", iitRaw, false, iitJpeg, nullptr},
    {".dng", iitRaw, false, iitJpeg, nullptr},
    {".orf", iitRaw, false, iitJpeg, nullptr},
    {".rw2", iitRaw, false, iitJpeg, nullptr},
    {".raf", iitRaw, false, iitJpeg, nullptr},
    // JPEG XL pictures through libjxl: badged as photos.
    {".jxl", iitJxl, false, iitJpeg, nullptr},
    // Vector drawings: badged as metafiles.
    {".svg", iitSvg, false, iitWmf, nullptr},
    {".svgz", iitSvg, false, iitWmf, nullptr},
    // Videos in every container FFmpeg reads, by the demuxer tried first:
    // badged as AVI videos.
    {".mp4", iitVideo, false, iitAvi, "mov"},
    {".m4v", iitVideo, false, iitAvi, "mov"},
    {".mov", iitVideo, false, iitAvi, "mov"},
    {".3gp", iitVideo, false, iitAvi, "mov"},
    {".3g2", iitVideo, false, iitAvi, "mov"},
    {".mkv", iitVideo, false, iitAvi, "matroska"},
    {".webm", iitVideo, false, iitAvi, "matroska"},
    {".mpg", iitVideo, false, iitAvi, "mpeg"},
    {".mpeg", iitVideo, false, iitAvi, "mpeg"},
    {".vob", iitVideo, false, iitAvi, "mpeg"},
    {".ts", iitVideo, false, iitAvi, "mpegts"},
    {".m2ts", iitVideo, false, iitAvi, "mpegts"},
    {".mts", iitVideo, false, iitAvi, "mpegts"},
    {".wmv", iitVideo, false, iitAvi, "asf"},
    {".asf", iitVideo, false, iitAvi, "asf"},
    {".flv", iitVideo, false, iitAvi, "flv"},
    {".ogv", iitVideo, false, iitAvi, "ogg"},
    {".divx", iitVideo, false, iitAvi, "avi"},
    {".dv", iitVideo, false, iitAvi, "dv"},
    // Files of no kind above whose MIME type (by their name) a desktop
    // thumbnailer is installed for: that program draws the picture, so the
    // badge is the one of the kind rendered by something outside us.
    {nullptr, iitThumbnailer, false, iitCustom, nullptr},
};

// The first row of `kind` (every kind has one).
constexpr const TKindRow &KindRowOf(TImageType kind)
{
    for (const TKindRow &row : KindTable) {
        if (row.Kind == kind)
            return row;
    }
    return KindTable[0];
}

// Kinds shown by their shell icon instead of a decoded picture.
constexpr bool IsIconKind(TImageType kind)
{
    return KindRowOf(kind).Icon;
}

// The DispImage bit that turns the badge on for thumbnails of `kind`.
constexpr TDispImage BadgeBit(TImageType kind)
{
    return DispImageBit(KindRowOf(kind).BadgeAs);
}

// The row of a lower-case extension with its dot, or null.
const TKindRow *KindRowOfExtension(const QString &ext);

// The FFmpeg demuxers of the video rows, comma-separated: the only ones a
// video file may be read with.
const char *VideoDemuxers();

} // namespace imgutils
