/*
 * Turns a file into a picture in FBitmap, with its source size in FSourceWidth and FSourceHeight.
 * LoadImage clears that state, finds the kind from the name, then tries the cache, the shared
 * cache or a loader picked by kind. LoadByKind wraps RunLoader: exceptions become result codes,
 * and a failed load leaves either the icon or a null bitmap. The settings steer these steps, and
 * CloneSettings carries them to a new object without the picture.
 */
#include "ImgUtil.h"

#include "DesktopThumbnailers.h"
#include "FilledBitmap.h"
#include "IconProvider.h"
#include "ImgKinds.h"
#include "platform/core/RegularFile.h"
#include "platform/shell/IconSize.h"

#include <QPainter>
#include <new>
#include <stdexcept>

namespace imgutils
{

namespace
{

constexpr int DefaultFontPoints = 12;

// The extension of the file-name part, from its last "." on, lower-cased.
QString extensionOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension. A trailing
    // dot counts: "/a/c." gives ".".
    if (dot < 0 || dot < slash)
        return {};
    return path.mid(dot).toLower();
}

// The decoder's name for the format of FileName's extension (empty for none).
QByteArray decoderOf(const QString &path)
{
    const TKindRow *row = KindRowOfExtension(extensionOf(path));
    return row != nullptr && row->Decoder != nullptr ? QByteArray(row->Decoder) : QByteArray();
}

// Puts a separator around each entry and drops the wildcards: "*.TXT;*.log" becomes ";.txt;.log;".
QString normaliseTextExt(const QString &value)
{
    QString list = value.toLower();
    if (list.isEmpty())
        return list;
    if (!list.startsWith(QLatin1Char(';')))
        list.prepend(QLatin1Char(';'));
    if (!list.endsWith(QLatin1Char(';')))
        list.append(QLatin1Char(';'));
    list.remove(QLatin1Char('*'));
    return list;
}

} // namespace

TImgUtil::TImgUtil()
{
    FFont.setPointSize(DefaultFontPoints);
    FBitmap = QImage(0, 0, QImage::Format_BGR888);
}

TImgUtil::~TImgUtil() = default;

// Copies field by field, so a new setting must be added here too or the copy keeps its default.
// The current picture and FOnChange are not carried over, and both colours pass through ColorToRGB
// first.
std::unique_ptr<TImgUtil> TImgUtil::CloneSettings() const
{
    auto copy = std::make_unique<TImgUtil>();
    copy->FQuality = FQuality;
    copy->FPerformance = FPerformance;
    copy->FTextExt = FTextExt;
    copy->FTextExtList = FTextExtList;
    copy->FSusiePriority = FSusiePriority;
    copy->FAutoThumb = FAutoThumb;
    copy->FFont = FFont;
    copy->FThumbnail = FThumbnail;
    copy->FSPlugin = FSPlugin;
    copy->FSharedCache = FSharedCache;
    copy->FSharedCacheWrite = FSharedCacheWrite;
    copy->FDeferredWrites = FDeferredWrites;
    copy->FThumbnailers = FThumbnailers;
    copy->FDevicePixelRatio = FDevicePixelRatio;
    copy->FGetType = FGetType;
    copy->FBKColor = platform::ColorToRGB(FBKColor);
    copy->FAviFramePos = FAviFramePos;
    copy->FIconFallback = FIconFallback;
    copy->FEmbeddedThumbnails = FEmbeddedThumbnails;
    copy->FFontColor = platform::ColorToRGB(FFontColor);
    return copy;
}

// A value outside 1 to 100 is ignored, not clamped: 0 or 101 leaves the old quality.
void TImgUtil::SetQuality(int value)
{
    if (value >= 1 && value <= 100)
        FQuality = value;
}

void TImgUtil::SetTextExt(const QString &value)
{
    const QString lower = value.toLower();
    // Compared after lower-casing, so ".TXT" set over ".txt" changes nothing.
    if (lower == FTextExt)
        return;
    FTextExt = lower;
    FTextExtList = normaliseTextExt(lower);
}

void TImgUtil::SetBKColor(platform::TColor value)
{
    if (value == FBKColor)
        return;
    // Stored before the call, so the handler already sees the new colour; setting the same colour
    // again does not call it.
    FBKColor = value;
    if (FOnChange)
        FOnChange(this);
}

void TImgUtil::SetAviFramePos(int value)
{
    if (value >= 0 && value <= 100)
        FAviFramePos = value;
}

// The kind table comes first, then the user's text extensions, then a desktop thumbnailer; each
// later step runs only while the kind is still iitNone.
TImageType TImgUtil::DetectImageType(const QString &FileName, int *Status) const
{
    const QString ext = extensionOf(FileName);
    TImageType kind = iitNone;
    if (ext.isEmpty()) {
        if (FileName.endsWith(QLatin1String(":\\")) || platform::IsFolder(FileName))
            kind = iitDir;
    } else {
        if (const TKindRow *row = KindRowOfExtension(ext))
            kind = row->Kind;
        // A name ending in a dot has the extension ".", which would otherwise be found in a list
        // such as ";.txt;".
        if (kind == iitNone && !FTextExtList.isEmpty() && ext != QLatin1String(".") &&
            FTextExtList.contains(ext))
            kind = iitTxt;
    }
    // Only a file of no other kind goes to a desktop thumbnailer, and never a
    // folder (a name without extension was checked for one above).
    if (kind == iitNone && ThumbnailerFor(FileName) != nullptr &&
        (ext.isEmpty() || !platform::IsFolder(FileName)))
        kind = iitThumbnailer;
    // Status 3 means no kind was found; LoadImage tests for it.
    if (Status != nullptr)
        *Status = kind == iitNone ? 3 : 0;
    return kind;
}

int TImgUtil::LoadImage(const QString &FileName, int Width, int Height, int IconIndex)
{
    FImageType = iitNone;
    // A zero-sized image is null, so LoadByKind can tell when a loader reports success but leaves
    // no picture.
    FBitmap = QImage(0, 0, QImage::Format_BGR888);
    FSourceWidth = 0;
    FSourceHeight = 0;
    // Result 1 is kept for an empty or missing path, and no icon is drawn for it; -1 means no
    // picture could be loaded.
    if (FileName.isEmpty() || !platform::PathExists(FileName))
        return 1;
    int status = 0;
    const TImageType kind = DetectImageType(FileName, &status);
    FImageType = kind;
    // Without the icon fallback an icon stands for nothing here: no picture.
    if (status == 3 || IsIconKind(kind))
        return FIconFallback ? LoadIcon(FileName, IconIndex) : -1;
    // A FIFO, socket or device named like a picture is never opened: a reader
    // would block on it or read it for ever. The cell shows its icon. (A
    // folder named so cannot block; its kind's loader refuses it.)
    if (!platform::IsRegularFile(FileName) && !platform::IsFolder(FileName)) {
        // LoadIcon's 0 is dropped on purpose: the bitmap holds the icon, yet the caller still
        // learns that the file was not loaded.
        if (FIconFallback)
            LoadIcon(FileName, IconIndex);
        return -1;
    }
    // The cache is read and filled only when pictures are fitted; with igtNormal both steps are
    // skipped.
    if (FGetType != igtNormal && CacheInUse() && ReadFromCache(FileName, Width, Height))
        return 0;
    if (SharedCacheInUse(kind))
        return LoadThroughSharedCache(kind, FileName, Width, Height);
    const int result = LoadByKind(kind, FileName, Width, Height, 0);
    if (result == 0 && CacheInUse() && FGetType != igtNormal)
        StoreToCache(FileName);
    return result;
}

int TImgUtil::LoadByKind(TImageType Kind, const QString &FileName, int W, int H, int IconIndex)
{
    int result = -1;
    FOutOfMemory = false;
    try {
        result = RunLoader(Kind, FileName, W, H);
        // A loader that reports success must leave a picture.
        if (result == 0 && FBitmap.isNull())
            result = -1;
    } catch (const std::bad_alloc &) {
        // The assignment above never completed, so result is still -1; the flag tells this failure
        // from the others.
        FOutOfMemory = true;
    } catch (...) {
        result = -1;
    }
    if (result != 0 && FIconFallback) {
        // The result stays non-zero although an icon is now in FBitmap, which keeps LoadImage from
        // storing the icon in the cache as the file's picture.
        LoadIcon(FileName, IconIndex);
    } else if (result != 0) {
        FBitmap = QImage();
        // A loader may have set the size before it failed, so it is cleared along with the bitmap.
        FSourceWidth = 0;
        FSourceHeight = 0;
    }
    return result;
}

int TImgUtil::RunLoader(TImageType Kind, const QString &FileName, int W, int H)
{
    // Fitting divides by the box: an empty box is an error. Without fitting
    // only the loaders that size their picture from the box fail on it.
    if (FGetType != igtNormal && (W <= 0 || H <= 0))
        throw std::range_error("empty image box");
    switch (Kind) {
    case iitBmp:
        return LoadBitmapFile(FileName, W, H);
    case iitJpeg:
        return LoadJpegFile(FileName, W, H);
    case iitEmf:
    case iitWmf:
        return LoadMetafileKind(FileName, W, H);
    case iitHtml:
    case iitEml:
        return LoadHtmlKind(FileName, W, H);
    case iitTxt:
        return LoadTextKind(FileName, W, H);
    case iitAvi:
        return LoadVideoKind(FileName, W, H);
    case iitPicture:
        return LoadPictureKind(FileName, decoderOf(FileName), W, H);
    case iitSvg:
        return LoadSvgKind(FileName, W, H);
    case iitHeif:
        return LoadHeifKind(FileName, W, H);
    case iitRaw:
        return LoadRawKind(FileName, W, H);
    case iitJxl:
        return LoadJxlKind(FileName, W, H);
    case iitVideo:
        // The extension's row names the demuxer: ".mkv" gives "matroska". A ".divx" file comes
        // here with "avi", while ".avi" has its own kind above.
        return LoadAnyVideoKind(FileName, decoderOf(FileName), W, H);
    case iitThumbnailer:
        return LoadThumbnailerKind(FileName, W, H);
    // Kinds without a loader fail here; LoadImage has already dealt with the icon kinds.
    default:
        return -1;
    }
}

// Cannot report a missing icon: without one, the picture is a plain box of LargeIconSize in the
// background colour, and the result is 0 either way.
int TImgUtil::LoadIcon(const QString &FileName, int IconIndex)
{
    const QImage icon = ProvideIcon(FileName, IconIndex, platform::LargeIconSize);
    const QSize size =
        icon.isNull() ? QSize(platform::LargeIconSize, platform::LargeIconSize) : icon.size();
    // Filled before the icon is drawn, so its transparent parts show the background colour.
    FBitmap = MakeFilledBitmap(size.width(), size.height(), FBKColor);
    if (!icon.isNull()) {
        QPainter painter(&FBitmap);
        painter.drawImage(0, 0, icon);
    }
    FSourceWidth = size.width();
    FSourceHeight = size.height();
    return 0;
}

} // namespace imgutils
