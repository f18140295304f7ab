// TImgUtil: the kind loaders. Each sets the natural size of what it loaded
// and fits Bitmap to the box unless GetType is igtNormal.
#include "ImgUtil.h"

#include "BmpFile.h"
#include "FilledBitmap.h"
#include "HtmlRender.h"
#include "Metafile.h"
#include "Resize.h"
#include "TextRender.h"
#include "VideoFrame.h"
#include "platform/jpeg/ExifOrientation.h"
#include "platform/jpeg/JpegDecoder.h"

#include <stdexcept>

namespace imgutils
{

namespace
{
// Pages are rendered at this width whatever the box, then reduced.
constexpr int HtmlPageWidth = 640;
} // namespace

int TImgUtil::LoadBitmapFile(const QString &FileName, int W, int H)
{
    FBitmap = LoadBmpFile(FileName);
    FSourceWidth = FBitmap.width();
    FSourceHeight = FBitmap.height();
    FitToBox(W, H);
    return 0;
}

namespace
{
// The JPEG file's header read, with the size reported: the upright picture's,
// as shown.
platform::JpegDecoder OpenJpeg(const QString &FileName, int &width, int &height)
{
    platform::JpegDecoder jpeg = platform::JpegDecoder::FromFile(FileName);
    const bool transposed = platform::OrientationTransposes(jpeg.Orientation());
    width = transposed ? jpeg.Height() : jpeg.Width();
    height = transposed ? jpeg.Width() : jpeg.Height();
    return jpeg;
}
} // namespace

int TImgUtil::LoadJpegFile(const QString &FileName, int W, int H)
{
    platform::JpegDecoder jpeg = OpenJpeg(FileName, FSourceWidth, FSourceHeight);
    if (FGetType == igtNormal)
        FBitmap = platform::OrientedImage(jpeg.Decode(1, FPerformance == jpBestSpeed),
                                          jpeg.Orientation());
    else if (!FitExifThumbnail(jpeg, W, H))
        FitJpeg(jpeg, W, H);
    return 0;
}

bool TImgUtil::LoadExifThumbnailOnly(const QString &FileName, int W, int H)
{
    try {
        const platform::JpegDecoder jpeg = OpenJpeg(FileName, FSourceWidth, FSourceHeight);
        return FGetType != igtNormal && FitExifThumbnail(jpeg, W, H);
    } catch (const std::exception &) {
        return false; // the loader itself reports what is wrong with the file
    }
}

int TImgUtil::LoadMetafileKind(const QString &FileName, int W, int H)
{
    FBitmap = LoadMetafile(FileName, FBKColor);
    FSourceWidth = FBitmap.width();
    FSourceHeight = FBitmap.height();
    FitToBox(W, H);
    return 0;
}

int TImgUtil::LoadTextKind(const QString &FileName, int W, int H)
{
    // The text is drawn on a picture of twice the box: an empty box has none.
    if (W <= 0 || H <= 0)
        throw std::range_error("empty image box");
    const int result = RenderTextFile(FileName, W, H, FFont, FFontColor, FBKColor, FBitmap);
    if (result != 0)
        return result;
    FSourceWidth = FBitmap.width();
    FSourceHeight = FBitmap.height();
    FitToBox(W, H);
    return 0;
}

int TImgUtil::LoadHtmlKind(const QString &FileName, int W, int H)
{
    // The box's aspect at the page width: an empty box cannot give one.
    if (W <= 0 || H <= 0)
        throw std::range_error("empty image box");
    const int height = int((long double)HtmlPageWidth / W * H);
    FBitmap = MakeFilledBitmap(HtmlPageWidth, height, platform::clWhite);
    if (!ExtractHtmlImage(FileName, FBitmap))
        return -1;
    FSourceWidth = FBitmap.width();
    FSourceHeight = FBitmap.height();
    if (FGetType != igtNormal)
        ResizeBitmap(&FBitmap, W, H);
    return 0;
}

int TImgUtil::LoadVideoKind(const QString &FileName, int W, int H)
{
    if (GrabVideoFrame(FileName, FAviFramePos, FBitmap) != 0)
        return -1;
    FSourceWidth = FBitmap.width();
    FSourceHeight = FBitmap.height();
    FitToBox(W, H);
    return 0;
}

int TImgUtil::LoadAnyVideoKind(const QString &FileName, const QByteArray &Demuxer, int W, int H)
{
    // Converted straight to the size the box needs; the fit starts from the
    // whole picture's size.
    QSize natural;
    const QSize cover = FGetType == igtNormal ? QSize() : QSize(W, H);
    if (GrabVideoFrame(FileName, Demuxer, FAviFramePos, FBitmap, cover, &natural) != 0)
        return -1;
    FSourceWidth = natural.width();
    FSourceHeight = natural.height();
    FitToSourceBox(W, H);
    return 0;
}

} // namespace imgutils
