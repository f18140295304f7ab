// TImgUtil: fitting a loaded picture to the cell box.
#include "ImgUtil.h"

#include "Resize.h"
#include "platform/jpeg/ExifOrientation.h"
#include "platform/jpeg/JpegDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace imgutils
{

namespace
{

int truncToInt(long double v)
{
    return int(v);
}

// The aspect ratio w / h, formed in extended precision and kept as a double:
// the later products and quotients start from this rounded value.
double aspectOf(int w, int h)
{
    return double((long double)w / (long double)h);
}

// A w x h picture scaled to touch the box W x H, keeping its aspect: landscape
// pictures by width first, portrait and square ones by height first.
QSize scaleToBox(int w, int h, int W, int H)
{
    const long double r = aspectOf(w, h);
    if (w > h) {
        const int height = truncToInt(W / r);
        if (height > H)
            return {truncToInt(H * r), H};
        return {W, height};
    }
    const int width = truncToInt(H * r);
    if (width > W)
        return {W, truncToInt(W / r)};
    return {width, H};
}

// The decoder's reduction for a full-size picture into a W x H box: the
// strongest one whose result still covers the box.
int reductionFor(int width, int height, int W, int H)
{
    for (int denom : {8, 4, 2}) {
        if (height / denom >= H && width / denom >= W)
            return denom;
    }
    return 1;
}

} // namespace

QSize TImgUtil::FitInside(int w, int h, int W, int H)
{
    if (w <= W && h <= H)
        return {w, h};
    if (w <= 0 || h <= 0)
        return {W, H};
    return scaleToBox(w, h, W, H);
}

QSize TImgUtil::FittedSize(TGetType mode, int w, int h, int W, int H)
{
    switch (mode) {
    case igtNormal:
        return {w, h};
    case igtStretch:
        if (w < W && h < H && w > 0 && h > 0)
            return scaleToBox(w, h, W, H);
        return FitInside(w, h, W, H);
    case igtFit:
        return {W, H};
    case igtPreview:
    default:
        return FitInside(w, h, W, H);
    }
}

void TImgUtil::FitToBox(int W, int H)
{
    if (FGetType == igtNormal)
        return;
    const QSize size = FittedSize(FGetType, FBitmap.width(), FBitmap.height(), W, H);
    ResizeBitmap(&FBitmap, size.width(), size.height());
}

void TImgUtil::FitToSourceBox(int W, int H)
{
    if (FGetType == igtNormal)
        return;
    const QSize size = FittedSize(FGetType, FSourceWidth, FSourceHeight, W, H);
    ResizeBitmap(&FBitmap, size.width(), size.height());
}

void TImgUtil::FitJpeg(platform::JpegDecoder &Jpeg, int W, int H)
{
    // The reduction is chosen for the picture as stored against the box
    // turned the same way; the decoded picture is then turned upright.
    const bool fast = FPerformance == jpBestSpeed;
    const int orientation = Jpeg.Orientation();
    const bool transposed = platform::OrientationTransposes(orientation);
    const int storedW = transposed ? H : W;
    const int storedH = transposed ? W : H;
    if (Jpeg.Width() == storedW && Jpeg.Height() == storedH) {
        FBitmap = platform::OrientedImage(Jpeg.Decode(1, fast), orientation);
        return;
    }
    FBitmap = platform::OrientedImage(
        Jpeg.Decode(reductionFor(Jpeg.Width(), Jpeg.Height(), storedW, storedH), fast),
        orientation);
    FitToBox(W, H);
}

bool TImgUtil::FitExifThumbnail(const platform::JpegDecoder &Jpeg, int W, int H)
{
    if (!FEmbeddedThumbnails || Jpeg.ExifThumbnail().isEmpty() || FSourceWidth <= 0 ||
        FSourceHeight <= 0)
        return false;
    const QSize shown = FittedSize(FGetType, FSourceWidth, FSourceHeight, W, H);
    try {
        platform::JpegDecoder small(Jpeg.ExifThumbnail());
        // The thumbnail is stored as the picture is: the picture's tag turns it.
        const bool transposed = platform::OrientationTransposes(Jpeg.Orientation());
        const qint64 w = transposed ? small.Height() : small.Width();
        const qint64 h = transposed ? small.Width() : small.Height();
        if (w < shown.width() || h < shown.height())
            return false; // a larger size is asked: the picture itself
        // Cameras letterbox thumbnails of other aspects (3:2 photos in 4:3
        // thumbnails): only one of the picture's own aspect, to a pixel, is
        // the picture.
        if (std::abs(w * FSourceHeight - h * FSourceWidth) > std::max(FSourceWidth, FSourceHeight))
            return false;
        FBitmap = platform::OrientedImage(small.Decode(1, FPerformance == jpBestSpeed),
                                          Jpeg.Orientation());
    } catch (const std::exception &) {
        return false; // a damaged thumbnail: the picture itself
    }
    FitToSourceBox(W, H);
    return true;
}

} // namespace imgutils
