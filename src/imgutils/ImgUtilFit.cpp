// TImgUtil: fitting a loaded picture to the cell box.
#include "ImgUtil.h"

#include "Resize.h"
#include "platform/jpeg/ExifOrientation.h"
#include "platform/jpeg/JpegDecoder.h"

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

} // namespace imgutils
