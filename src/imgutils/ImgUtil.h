#pragma once
// TImgUtil turns any file-system path into a small 24-bit picture for one
// thumbnail cell: it detects the kind of object, loads it with the matching
// loader (bitmap, JPEG, metafile, text, HTML page or e-mail, video frame,
// the pictures of Qt's image plug-ins, SVG drawings, HEIF pictures, the
// previews embedded in camera RAW files, JPEG XL pictures, any video FFmpeg
// reads; files of any other type a desktop thumbnailer renders, by that
// program), fits the result to the cell box and falls back to the path's
// shell icon whenever no picture can be produced (unless IconFallback is off).
// Optionally it keeps the fitted thumbnails in the cache file of a TThumb,
// and it can use and fill the desktop's shared thumbnail cache, consulted after
// that cache file.
//
// Threading: LoadImage runs on the panel's worker thread, one call at a time;
// the next load starts only after the previous result was taken. Properties
// are set on the user-interface thread while no load runs. DetectImageType
// only reads and may be called from any thread during a load.
// Ownership: TImgUtil owns Bitmap (until a caller takes it) and Font; the
// Thumbnail and SPlugin objects belong to the view options that set them.
#include "ImgTypes.h"
#include "platform/graphics/TColor.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace platform
{
class JpegDecoder;
}

namespace imgutils
{

class TThumb;
class TSPlugin;
class TSharedThumbCache;
class TDeferredWrites;
class TDesktopThumbnailers;
class TThumbnailerEntry;

enum TJPEGPerformance : int { jpBestQuality, jpBestSpeed };

class TImgUtil
{
public:
    using TNotifyEvent = std::function<void(TImgUtil *Sender)>;

    TImgUtil();
    TImgUtil(const TImgUtil &) = delete;
    TImgUtil &operator=(const TImgUtil &) = delete;
    ~TImgUtil();

    // Published properties.
    int Quality() const { return FQuality; } // 1..100; other values are ignored
    void SetQuality(int value);
    TJPEGPerformance Performance() const { return FPerformance; }
    void SetPerformance(TJPEGPerformance value) { FPerformance = value; }
    QString TextExt() const { return FTextExt; }
    void SetTextExt(const QString &value);
    bool SusiePriority() const { return FSusiePriority; }
    void SetSusiePriority(bool value) { FSusiePriority = value; }
    bool AutoThumb() const { return FAutoThumb; }
    void SetAutoThumb(bool value) { FAutoThumb = value; }
    const QFont &Font() const { return FFont; }
    void SetFont(const QFont &value) { FFont = value; }
    // The colour of Font: text files are drawn in it.
    platform::TColor FontColor() const { return FFontColor; }
    void SetFontColor(platform::TColor value) { FFontColor = value; }
    TThumb *Thumbnail() const { return FThumbnail; }
    void SetThumbnail(TThumb *value) { FThumbnail = value; }
    // The desktop's shared thumbnail cache (none by default): bitmaps and JPEG
    // pictures with a valid entry there are not decoded; the others are
    // rendered once at the entry's size, stored (unless SharedCacheWrite is
    // off) and fitted to the box from there.
    const std::shared_ptr<const TSharedThumbCache> &SharedCache() const { return FSharedCache; }
    void SetSharedCache(std::shared_ptr<const TSharedThumbCache> value)
    {
        FSharedCache = std::move(value);
    }
    bool SharedCacheWrite() const { return FSharedCacheWrite; }
    void SetSharedCacheWrite(bool value) { FSharedCacheWrite = value; }
    // Where the shared cache's new entries are written: at once by the loader
    // (none, the default), or later, when the processors are idle.
    const std::shared_ptr<TDeferredWrites> &DeferredWrites() const { return FDeferredWrites; }
    void SetDeferredWrites(std::shared_ptr<TDeferredWrites> value)
    {
        FDeferredWrites = std::move(value);
    }
    // Device pixels per logical pixel of the screen the cells are shown on
    // (default 1): the shared cache's size folder is the one that covers the
    // box in device pixels. The picture itself is still fitted to the box.
    double DevicePixelRatio() const { return FDevicePixelRatio; }
    void SetDevicePixelRatio(double value) { FDevicePixelRatio = value > 0 ? value : 1.0; }
    // The desktop thumbnailers that render the files of no other kind; none
    // by default (those files show their icon, as they always have), a host
    // turns on the desktop's own with TDesktopThumbnailers::Desktop().
    const std::shared_ptr<const TDesktopThumbnailers> &Thumbnailers() const
    {
        return FThumbnailers;
    }
    void SetThumbnailers(std::shared_ptr<const TDesktopThumbnailers> value)
    {
        FThumbnailers = std::move(value);
    }
    // Whether a JPEG picture whose EXIF block holds the camera's thumbnail is
    // drawn from that thumbnail when it covers the box at the picture's
    // aspect (turned by the picture's orientation), the picture itself
    // decoded only for larger boxes. Entries of the shared cache are always
    // decoded from the picture, at their standard size: with DeferredWrites
    // that decode waits with the write. Off by default.
    bool EmbeddedThumbnails() const { return FEmbeddedThumbnails; }
    void SetEmbeddedThumbnails(bool value) { FEmbeddedThumbnails = value; }
    TSPlugin *SPlugin() const { return FSPlugin; }
    void SetSPlugin(TSPlugin *value) { FSPlugin = value; }
    TGetType GetType() const { return FGetType; }
    void SetGetType(TGetType value) { FGetType = value; }
    platform::TColor BKColor() const { return FBKColor; }
    void SetBKColor(platform::TColor value);
    int AviFramePos() const { return FAviFramePos; } // percent; only 0..100 is accepted
    void SetAviFramePos(int value);
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent value) { FOnChange = std::move(value); }

    // A new utility with this one's settings, for a worker thread that loads on
    // its own: the same cache and plug-in objects, the background and font
    // colours resolved to plain colours (the palette is read here, on the
    // calling thread), the same IconFallback, no OnChange and no result. Call
    // on the user-interface thread.
    std::unique_ptr<TImgUtil> CloneSettings() const;

    // Whether a path without a picture gets its shell icon (from the provider of
    // IconProvider.h). Off, LoadImage never looks up an icon: a loader failure
    // returns its code and an icon kind or an unknown kind returns -1, each with
    // Bitmap null. Default on; the panel's worker thread loads with it off.
    bool IconFallback() const { return FIconFallback; }
    void SetIconFallback(bool value) { FIconFallback = value; }

    // The normalised text extension list built from TextExt (";.log;.ini;").
    QString TextExtList() const { return FTextExtList; }

    // The result of the last LoadImage (24-bit whenever it was fitted or drawn
    // here). TakeBitmap moves it out and leaves no picture behind.
    const QImage &Bitmap() const { return FBitmap; }
    QImage TakeBitmap() { return std::exchange(FBitmap, QImage()); }
    TImageType ImageType() const { return FImageType; }
    int SourceWidth() const { return FSourceWidth; }
    int SourceHeight() const { return FSourceHeight; }

    // Loads FileName into Bitmap fitted to Width x Height per GetType. 0: a
    // picture or icon is in Bitmap; 1: the path exists neither as a file nor as
    // a folder; other values: the kind's loader failed and Bitmap holds the
    // path's shell icon (is null with IconFallback off). IconIndex picks the
    // icon for the icon kinds.
    int LoadImage(const QString &FileName, int Width, int Height, int IconIndex = 0);

    // The kind of FileName; Status (when given) is 0 for a kind, 3 for iitNone.
    TImageType DetectImageType(const QString &FileName, int *Status = nullptr) const;

    // The size a w x h picture gets when reduced into a W x H box keeping its
    // aspect; a picture that already fits keeps its size.
    static QSize FitInside(int w, int h, int W, int H);
    // The size a w x h picture gets in a W x H box under the fitting mode.
    static QSize FittedSize(TGetType mode, int w, int h, int W, int H);

private:
    int LoadByKind(TImageType Kind, const QString &FileName, int W, int H, int IconIndex);
    int RunLoader(TImageType Kind, const QString &FileName, int W, int H);
    int LoadIcon(const QString &FileName, int IconIndex);
    int LoadBitmapFile(const QString &FileName, int W, int H);
    int LoadJpegFile(const QString &FileName, int W, int H);
    int LoadMetafileKind(const QString &FileName, int W, int H);
    int LoadTextKind(const QString &FileName, int W, int H);
    int LoadHtmlKind(const QString &FileName, int W, int H);
    int LoadVideoKind(const QString &FileName, int W, int H);
    // Pictures through Qt's image plug-ins (`Format` names the plug-in),
    // SVG drawings, and videos of any container (`Demuxer` is tried first).
    int LoadPictureKind(const QString &FileName, const QByteArray &Format, int W, int H);
    int LoadSvgKind(const QString &FileName, int W, int H);
    int LoadHeifKind(const QString &FileName, int W, int H);
    // Camera RAW files by their embedded preview; JPEG XL pictures.
    int LoadRawKind(const QString &FileName, int W, int H);
    int LoadJxlKind(const QString &FileName, int W, int H);
    int LoadAnyVideoKind(const QString &FileName, const QByteArray &Demuxer, int W, int H);
    // The picture the desktop thumbnailer for the file's type makes, run as a
    // program of its own for at most the thumbnailers' time limit.
    int LoadThumbnailerKind(const QString &FileName, int W, int H);
    // The thumbnailer for FileName by its name; null when none renders it or
    // the file lies inside a thumbnail cache.
    const TThumbnailerEntry *ThumbnailerFor(const QString &FileName) const;
    // Bitmap := `picture` drawn over BKColor at its own size, 24-bit.
    void SetOverBackground(const QImage &picture);
    // A decoded `picture` of a source `natural` in size as the result: drawn
    // over BKColor and fitted to the box. -1 when there is no picture.
    int ShowPicture(const QImage &picture, QSize natural, int W, int H);
    // Resamples Bitmap to its size in the box unless GetType is igtNormal.
    void FitToBox(int W, int H);
    // Resamples Bitmap, a smaller copy of the source, to the size the source
    // itself gets in the box, so that the cell looks as if rendered directly.
    void FitToSourceBox(int W, int H);
    void FitJpeg(platform::JpegDecoder &Jpeg, int W, int H);
    // Bitmap := the picture's EXIF thumbnail fitted to the box, when it is
    // on and covers the box at the picture's aspect; false otherwise.
    bool FitExifThumbnail(const platform::JpegDecoder &Jpeg, int W, int H);
    // Only the header and the EXIF thumbnail of a JPEG file read: true when
    // the thumbnail fills Bitmap (FitExifThumbnail).
    bool LoadExifThumbnailOnly(const QString &FileName, int W, int H);
    bool ReadFromCache(const QString &FileName, int W, int H);
    void StoreToCache(const QString &FileName);
    bool CacheInUse() const;
    bool SharedCacheInUse(TImageType Kind) const;
    int LoadThroughSharedCache(TImageType Kind, const QString &FileName, int W, int H);

    int FQuality = 90;
    TJPEGPerformance FPerformance = jpBestSpeed;
    QString FTextExt;
    QString FTextExtList;
    bool FSusiePriority = false;
    bool FAutoThumb = false;
    QFont FFont;
    platform::TColor FFontColor = platform::clWindowText;
    TThumb *FThumbnail = nullptr;
    TSPlugin *FSPlugin = nullptr;
    std::shared_ptr<const TSharedThumbCache> FSharedCache;
    std::shared_ptr<TDeferredWrites> FDeferredWrites;
    std::shared_ptr<const TDesktopThumbnailers> FThumbnailers;
    bool FSharedCacheWrite = true;
    double FDevicePixelRatio = 1.0;
    TGetType FGetType = igtPreview;
    platform::TColor FBKColor = platform::clWhite;
    int FAviFramePos = 20;
    TNotifyEvent FOnChange;
    bool FIconFallback = true;
    bool FEmbeddedThumbnails = false;
    // The last LoadByKind failed for want of memory, not for the file.
    bool FOutOfMemory = false;

    QImage FBitmap;
    TImageType FImageType = iitNone;
    int FSourceWidth = 0;
    int FSourceHeight = 0;
};

} // namespace imgutils
