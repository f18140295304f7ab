// TImgUtil: the picture kinds of the desktop's decoders. PNG pictures are
// reduced row by row while libpng decodes them, never held at full size;
// pictures read by Qt's image plug-ins are decoded straight at their size in
// the box where the plug-in can scale while decoding, turned upright by their orientation tag,
// first frame or page only; SVG drawings are rendered straight at their size
// in the box; HEIF pictures from their embedded thumbnail when it covers the
// box; camera RAW files by the preview the camera embedded, JPEG XL pictures
// by their preview frame when it covers the box. Transparent pictures lie over
// the background colour, as metafiles do.
#include "ImgUtil.h"

#include "FilledBitmap.h"
#include "HeifPicture.h"
#include "JxlPicture.h"
#include "PngPicture.h"
#include "RawPreview.h"
#include "SvgDocument.h"
#include "SvgPicture.h"
#include "WebpPicture.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RegularFileDevice.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace imgutils
{

namespace
{

bool tooLarge(QSize size)
{
    return qint64(size.width()) * size.height() > platform::limits::MaxPicturePixels;
}

} // namespace

void TImgUtil::SetOverBackground(const QImage &picture)
{
    // An opaque picture covers the background whole: converted, not drawn.
    if (!picture.hasAlphaChannel()) {
        FBitmap = picture.convertToFormat(QImage::Format_BGR888);
        FBitmap.setDevicePixelRatio(1.0);
        return;
    }
    FBitmap = MakeFilledBitmap(picture.width(), picture.height(), FBKColor);
    QImage pixels = picture;
    // A name ending in "@2x" gives a picture a device pixel ratio: here a
    // pixel is a pixel.
    pixels.setDevicePixelRatio(1.0);
    QPainter painter(&FBitmap);
    painter.drawImage(0, 0, pixels);
}

int TImgUtil::ShowPicture(const QImage &picture, QSize natural, int W, int H)
{
    if (picture.isNull())
        return -1;
    SetOverBackground(picture);
    FSourceWidth = natural.width();
    FSourceHeight = natural.height();
    FitToSourceBox(W, H);
    return 0;
}

int TImgUtil::LoadPictureKind(const QString &FileName, const QByteArray &Format, int W, int H)
{
    const auto sizeFor = [&](QSize size) {
        return FGetType == igtNormal ? size
                                     : FittedSize(FGetType, size.width(), size.height(), W, H);
    };
    // PNG pictures, interlaced or not, go through libpng alone, reduced row
    // by row while decoding: Qt's plug-in keeps every text chunk, however
    // large.
    if (Format == "png") {
        QSize natural;
        return ShowPicture(
            LoadPngPicture(FileName, sizeFor, platform::limits::MaxPicturePixels, natural), natural,
            W, H);
    }
    // Still WebP pictures scale while decoding; animations go to the plug-in
    // below (the first frame).
    if (Format == "webp") {
        QSize natural;
        const std::optional<QImage> picture = LoadWebpStill(FileName, sizeFor, natural);
        if (picture)
            return ShowPicture(*picture, natural, W, H);
    }
    platform::RegularFileDevice file(FileName);
    if (!file.IsOpen())
        return -1;
    QImageReader reader(&file.Device(), Format);
    // Only the plug-in the extension names: a drawing or page description
    // named like a picture is never handed to another decoder.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (tooLarge(stored))
        return -1;
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize natural = turned ? stored.transposed() : stored;
    if (FGetType != igtNormal && !natural.isEmpty() &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize fitted =
            FittedSize(FGetType, natural.width(), natural.height(), W, H).boundedTo(natural);
        if (fitted != natural && !fitted.isEmpty())
            reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    const QImage picture = reader.read();
    if (picture.isNull() || tooLarge(picture.size()))
        return -1;
    SetOverBackground(picture);
    FSourceWidth = natural.isEmpty() ? picture.width() : natural.width();
    FSourceHeight = natural.isEmpty() ? picture.height() : natural.height();
    FitToSourceBox(W, H);
    return 0;
}

int TImgUtil::LoadSvgKind(const QString &FileName, int W, int H)
{
    const QByteArray document = ReadSelfContainedSvg(FileName);
    if (document.isEmpty())
        return -1;
    const TSvgPicture drawing(document);
    const QSize natural = drawing.NaturalSize();
    if (natural.isEmpty())
        return -1;
    const QSize size = FittedSize(FGetType, natural.width(), natural.height(), W, H);
    if (size.isEmpty() || tooLarge(size))
        return -1;
    const QImage drawn = drawing.Render(size);
    if (drawn.isNull())
        return -1;
    FBitmap = MakeFilledBitmap(size.width(), size.height(), FBKColor);
    QPainter(&FBitmap).drawImage(0, 0, drawn);
    FSourceWidth = natural.width();
    FSourceHeight = natural.height();
    return 0;
}

int TImgUtil::LoadHeifKind(const QString &FileName, int W, int H)
{
    QSize natural;
    const QImage picture =
        LoadHeifPicture(FileName, FGetType == igtNormal ? QSize() : QSize(W, H), natural);
    return ShowPicture(picture, natural, W, H);
}

// The size reported is the preview's, upright: the sensor's own size may
// differ from it in aspect (a preview cropped to 16:9, black borders), and the
// cell shows the preview.
int TImgUtil::LoadRawKind(const QString &FileName, int W, int H)
{
    QSize natural;
    const QImage picture = LoadRawPreview(FileName, FGetType == igtNormal ? QSize() : QSize(W, H),
                                          FPerformance == jpBestSpeed, natural);
    if (picture.isNull())
        return -1;
    FBitmap = picture.convertToFormat(QImage::Format_BGR888);
    FSourceWidth = natural.width();
    FSourceHeight = natural.height();
    FitToSourceBox(W, H);
    return 0;
}

int TImgUtil::LoadJxlKind(const QString &FileName, int W, int H)
{
    QSize natural;
    const QImage picture =
        LoadJxlPicture(FileName, FGetType == igtNormal ? QSize() : QSize(W, H), natural);
    return ShowPicture(picture, natural, W, H);
}

} // namespace imgutils
