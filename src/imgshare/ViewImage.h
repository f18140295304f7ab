#pragma once
// The panel's ViewImage options: the picture area of a cell and its decoration
// (frames, border, bevels, blank space, small icon badge), look-ahead and icon
// size, and the pixel sizes derived from them. Any change of a firing property,
// or of an owned sub-object, fires OnChange with the view image as Sender (the
// panel then lays its grid out again). User-interface thread only; owned by the
// panel, and owns ImgUtil, Frame, SelectFrame, SmallIcon, BlankSpace, the
// thumbnail cache object and the plug-in list (the last two lent to ImgUtil).
#include "imgshare/BlankSpace.h"
#include "imgshare/FrameStyle.h"
#include "imgshare/OptionTypes.h"
#include "imgshare/SmallIcon.h"
#include "imgutils/ImgTypes.h"

#include <algorithm>
#include <memory>

namespace imgutils
{
class TImgUtil;
class TSPlugin;
class TThumb;
} // namespace imgutils

namespace imgshare
{

class TViewImage : public TOptionObject
{
public:
    // Megabytes of rendered thumbnails kept by default: about 600 cells of the
    // default 94 x 94 pictures, 1 500 of the capture panel's 70 x 51, many
    // screens beyond the visible ones.
    static constexpr int DefaultThumbnailBudget = 16;

    explicit TViewImage(platform::TObject *panel = nullptr);
    ~TViewImage() override;
    TViewImage(const TViewImage &) = delete;
    TViewImage &operator=(const TViewImage &) = delete;

    platform::TObject *Panel() const { return FPanel; }
    // The image utility that loads files and renders thumbnails.
    imgutils::TImgUtil &ImgUtil() const { return *FImgUtil; }
    imgutils::TThumb &Thumbnail() const { return *FThumbnail; }
    imgutils::TSPlugin &SPlugin() const { return *FSPlugin; }
    int ImageWidth() const { return FImageWidth; }
    int ImageHeight() const { return FImageHeight; }
    TBevelCut BevelInner() const { return FBevelInner; }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    TBorderWidth BorderWidth() const { return FBorderWidth; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    TFrameStyle &Frame() const { return *FFrame; }
    TFrameStyle &SelectFrame() const { return *FSelectFrame; }
    TSmallIcon &SmallIcon() const { return *FSmallIcon; }
    imgutils::TDispImage DispImage() const { return FDispImage; }
    TBlankSpace &BlankSpace() const { return *FBlankSpace; }
    bool LookAhead() const { return FLookAhead; }
    bool BigIcon() const { return FBigIcon; }
    int BigIconSize() const { return FBigIconSize; }
    // How many megabytes the rendered thumbnails may take (0: no limit). Past
    // it, the pictures farthest from the view are dropped and rendered again
    // when their cells are shown.
    int ThumbnailBudget() const { return FThumbnailBudget; }

    // Replaces the image utility (taken over, the old one freed), without an event;
    // the new one gets this object's thumbnail cache and plug-in list.
    void SetImgUtil(std::unique_ptr<imgutils::TImgUtil> v);
    void SetImageWidth(int v) { SetFiring(FImageWidth, v); }
    void SetImageHeight(int v) { SetFiring(FImageHeight, v); }
    void SetBevelInner(TBevelCut v) { SetFiring(FBevelInner, v); }
    void SetBevelOuter(TBevelCut v) { SetFiring(FBevelOuter, v); }
    void SetBevelWidth(TBevelWidth v) { SetFiring(FBevelWidth, v); }
    void SetBorderWidth(TBorderWidth v) { SetFiring(FBorderWidth, v); }
    void SetBorderStyle(TBorderStyle v) { SetFiring(FBorderStyle, v); }
    // The three sub-object setters copy the given object's settings (no event).
    void SetFrame(const TFrameStyle &v);
    void SetSelectFrame(const TFrameStyle &v);
    void SetSmallIcon(const TSmallIcon &v);
    void SetDispImage(imgutils::TDispImage v) { FDispImage = v; }
    // Replaces the owned object (taken over, the old one freed), without an event.
    void SetBlankSpace(std::unique_ptr<TBlankSpace> v);
    void SetLookAhead(bool v) { FLookAhead = v; }
    void SetBigIcon(bool v) { SetFiring(FBigIcon, v); }
    void SetBigIconSize(int v) { SetFiring(FBigIconSize, v); }
    void SetThumbnailBudget(int megabytes) { FThumbnailBudget = std::max(megabytes, 0); }

    // Derived sizes in pixels.
    int FrameBand() const;
    int BorderInset() const;
    int InnerBevelInset() const;
    int ImageInset() const;
    int Margin() const { return ImageInset(); }
    int FrameGap() const;
    int SelectFrameGap() const;
    int CellWidth() const;
    int CellHeight() const;

private:
    void Subscribe(TOptionObject &child);
    void AdoptImgUtil();

    platform::TObject *FPanel;
    // Declared before the image utility, which refers to them, so they outlive it.
    std::unique_ptr<imgutils::TThumb> FThumbnail;
    std::unique_ptr<imgutils::TSPlugin> FSPlugin;
    std::unique_ptr<imgutils::TImgUtil> FImgUtil;
    int FImageWidth = 94;
    int FImageHeight = 94;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvNone;
    TBevelWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    std::unique_ptr<TFrameStyle> FFrame;
    std::unique_ptr<TFrameStyle> FSelectFrame;
    std::unique_ptr<TSmallIcon> FSmallIcon;
    imgutils::TDispImage FDispImage = imgutils::DispImageAll;
    std::unique_ptr<TBlankSpace> FBlankSpace;
    bool FLookAhead = false;
    bool FBigIcon = false;
    int FBigIconSize = 48;
    int FThumbnailBudget = DefaultThumbnailBudget;
};

} // namespace imgshare
