/*
 * Routes changes of the option objects and the image utility into one change notification, and
 * derives the cell's pixel sizes from the options. A setter that swaps in a new object repeats the
 * constructor's wiring, while one that copies settings keeps the object and its wiring. The sizes
 * form a chain from the cell edge inwards, computed afresh on each call.
 */
#include "imgshare/ViewImage.h"

#include "imgutils/ImgUtil.h"
#include "imgutils/SPlugin.h"
#include "imgutils/Thumb.h"

#include <algorithm>

namespace imgshare
{

TViewImage::TViewImage(platform::TObject *panel)
    : FPanel(panel), FThumbnail(std::make_unique<imgutils::TThumb>()),
      FSPlugin(std::make_unique<imgutils::TSPlugin>()),
      FImgUtil(std::make_unique<imgutils::TImgUtil>()), FFrame(std::make_unique<TFrameStyle>()),
      FSelectFrame(std::make_unique<TFrameStyle>(true, platform::clHighlight, 3)),
      FSmallIcon(std::make_unique<TSmallIcon>()), FBlankSpace(std::make_unique<TBlankSpace>())
{
    Subscribe(*FFrame);
    Subscribe(*FSelectFrame);
    Subscribe(*FSmallIcon);
    Subscribe(*FBlankSpace);
    AdoptImgUtil();
}

TViewImage::~TViewImage() = default;

void TViewImage::AdoptImgUtil()
{
    // Needed again for each new utility, since the two pointers and the callback are set on the
    // utility itself.
    FImgUtil->SetThumbnail(FThumbnail.get());
    FImgUtil->SetSPlugin(FSPlugin.get());
    FImgUtil->SetOnChange([this](imgutils::TImgUtil *) { Changed(); });
}

void TViewImage::SetImgUtil(std::unique_ptr<imgutils::TImgUtil> v)
{
    if (!v || v.get() == FImgUtil.get())
        return;
    FImgUtil = std::move(v);
    AdoptImgUtil();
}

void TViewImage::Subscribe(TOptionObject &child)
{
    child.OnChange = [this](platform::TObject *) { Changed(); };
}

void TViewImage::SetFrame(const TFrameStyle &v)
{
    if (&v != FFrame.get())
        FFrame->Assign(v);
}

void TViewImage::SetSelectFrame(const TFrameStyle &v)
{
    if (&v != FSelectFrame.get())
        FSelectFrame->Assign(v);
}

void TViewImage::SetSmallIcon(const TSmallIcon &v)
{
    if (&v != FSmallIcon.get())
        FSmallIcon->Assign(v);
}

void TViewImage::SetBlankSpace(std::unique_ptr<TBlankSpace> v)
{
    if (!v || v.get() == FBlankSpace.get())
        return;
    FBlankSpace = std::move(v);
    Subscribe(*FBlankSpace);
}

int TViewImage::FrameBand() const
{
    // The wider visible frame sets the band, so the inset is the same for plain and selected
    // cells: widths 1 and 3 give 3, and a hidden frame counts as 0.
    const int plain = FFrame->Visible() ? FFrame->Width() : 0;
    const int selected = FSelectFrame->Visible() ? FSelectFrame->Width() : 0;
    return std::max(plain, selected);
}

int TViewImage::BorderInset() const
{
    return FrameBand() + (FBorderStyle == bsSingle ? 2 : 0);
}

int TViewImage::InnerBevelInset() const
{
    return BorderInset() + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

int TViewImage::ImageInset() const
{
    // With a band of 3, a single border and both bevels of width 1, the insets run 3, 5, 6, 7; a
    // 94-pixel picture then makes a cell of 108 plus blank space.
    return InnerBevelInset() + (FBevelInner != bvNone ? FBevelWidth : 0);
}

int TViewImage::FrameGap() const
{
    const bool both = FFrame->Visible() && FSelectFrame->Visible();
    // Nonzero only when the plain frame is the narrower of two visible ones: widths 1 and 3 give 2
    // here and 0 in SelectFrameGap.
    return both && FFrame->Width() < FSelectFrame->Width() ? FSelectFrame->Width() - FFrame->Width()
                                                           : 0;
}

int TViewImage::SelectFrameGap() const
{
    const bool both = FFrame->Visible() && FSelectFrame->Visible();
    return both && FSelectFrame->Width() < FFrame->Width() ? FFrame->Width() - FSelectFrame->Width()
                                                           : 0;
}

int TViewImage::CellWidth() const
{
    return 2 * Margin() + FImageWidth + FBlankSpace->Horizontal();
}

int TViewImage::CellHeight() const
{
    return 2 * Margin() + FImageHeight + FBlankSpace->Vertical();
}

} // namespace imgshare
