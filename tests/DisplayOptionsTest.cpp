/*
 * Checks the settings of the view, the image cell and the click and drop options, then the sizes,
 * badge positions and colours derived from them, all without painting. The event tests hook a
 * Counter to a notify slot, call setters and read how often it fired and with which Sender. A
 * change in a child object is expected as an event of its owner. Later numbers build on the
 * defaults pinned in the first test.
 */
#include "imgshare/DefaultExec.h"
#include "imgshare/DrawRoutines.h"
#include "imgshare/ImgPopupMenu.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"

#include <gtest/gtest.h>

using namespace imgshare;
using platform::TObject;

namespace
{

// Counts the events of one notify slot and remembers their Sender.
struct Counter {
    int count = 0;
    TObject *sender = nullptr;
    platform::TNotifyEvent Slot()
    {
        // The slot keeps a plain pointer to this counter, so the counter must stay at its address
        // while the watched object can still fire.
        return [this](TObject *s) {
            ++count;
            sender = s;
        };
    }
};

} // namespace

TEST(DisplayOptions, Defaults)
{
    TView view;
    EXPECT_TRUE(view.ShowCaptions());
    EXPECT_TRUE(view.DispTypes().Folders() && view.DispTypes().NonFolders() &&
                view.DispTypes().Hidden());
    EXPECT_EQ(view.DispTypes().Ext(), "*.*");
    EXPECT_EQ(view.DispTypes().Pattern(), ";*.*;");
    EXPECT_EQ(view.IconSpacing().X(), 15);
    EXPECT_EQ(view.IconSpacing().Y(), 32);

    TViewImage image;
    EXPECT_EQ(image.ImageWidth(), 94);
    EXPECT_EQ(image.ImageHeight(), 94);
    EXPECT_EQ(image.BevelInner(), bvNone);
    EXPECT_EQ(image.BevelWidth(), 1);
    EXPECT_EQ(image.BorderStyle(), bsNone);
    EXPECT_TRUE(image.Frame().Visible());
    EXPECT_EQ(image.Frame().Color(), platform::clInactiveBorder);
    EXPECT_EQ(image.Frame().Width(), 1);
    EXPECT_EQ(image.SelectFrame().Color(), platform::clHighlight);
    EXPECT_EQ(image.SelectFrame().Width(), 3);
    EXPECT_EQ(image.SmallIcon().IconPos(), iipRightBottom);
    EXPECT_EQ(image.SmallIcon().Space(), 2);
    EXPECT_EQ(image.DispImage(), 131071u);
    EXPECT_FALSE(image.LookAhead());
    EXPECT_EQ(image.BigIconSize(), 48);
    // The image utility gets the view image's cache object and plug-in list.
    EXPECT_EQ(image.ImgUtil().Thumbnail(), &image.Thumbnail());
    EXPECT_EQ(image.ImgUtil().SPlugin(), &image.SPlugin());

    TDefaultExec exec;
    EXPECT_TRUE(exec.DblClick() && exec.ColumnSort() && exec.DropSource() && exec.DropTarget());
    EXPECT_EQ(exec.DragType(), 7);
    TImgPopupMenu menu;
    EXPECT_EQ(menu.ContextMenuType(), 40u);
    EXPECT_EQ(menu.PopupMenu(), nullptr);
    EXPECT_TRUE(menu.Enabled());
}

TEST(DisplayOptions, ViewEventsFireOnceAndNeverForAnEqualValue)
{
    TView view;
    Counter filter, layout;
    view.OnItemsChange = filter.Slot();
    view.OnLayoutChange = layout.Slot();

    view.DispTypes().SetFolders(true); // equal
    view.DispTypes().SetExt("*.*");    // equal
    view.IconSpacing().SetX(15);       // equal
    view.SetShowCaptions(true);        // equal
    EXPECT_EQ(filter.count + layout.count, 0);

    view.DispTypes().SetHidden(false);
    // The event follows the extension, not the pattern made from it: this call counts although
    // Pattern() still reads as it did by default.
    view.DispTypes().SetExt("");
    EXPECT_EQ(view.DispTypes().Pattern(), ";*.*;");
    view.DispTypes().SetExt(""); // equal again
    EXPECT_EQ(filter.count, 2);
    EXPECT_EQ(filter.sender, &view);

    view.IconSpacing().SetY(4);
    view.SetShowCaptions(false);
    EXPECT_EQ(layout.count, 2);
    EXPECT_EQ(layout.sender, &view);

    // A replacing DispTypes object fires once and is followed from then on.
    view.SetDispTypes(std::make_unique<TDispTypes>());
    EXPECT_EQ(filter.count, 3);
    view.DispTypes().SetNonFolders(false);
    EXPECT_EQ(filter.count, 4);
}

TEST(DisplayOptions, ViewImageRefiresEveryChildAndItsImageUtility)
{
    TViewImage image;
    Counter changed;
    image.OnChange = changed.Slot();

    image.SetImageWidth(94);
    image.Frame().SetWidth(1);
    image.SelectFrame().SetColor(platform::clHighlight);
    image.SmallIcon().SetSpace(2);
    // The silence of this call and the next also pins two defaults the first test leaves out, a
    // left blank of 0 and a white background.
    image.BlankSpace().SetLeft(0);
    image.ImgUtil().SetBKColor(platform::clWhite);
    EXPECT_EQ(changed.count, 0);

    image.SetImageWidth(70);
    image.SetBevelOuter(bvRaised);
    image.Frame().SetVisible(false);
    image.SelectFrame().SetWidth(4);
    image.SmallIcon().SetIconPos(iipNone);
    image.BlankSpace().SetBottom(2);
    image.ImgUtil().SetBKColor(platform::clBlack);
    image.SetBigIcon(true);
    // One event per setter: three on the image itself, four on its child objects and one on the
    // image utility.
    EXPECT_EQ(changed.count, 8);
    EXPECT_EQ(changed.sender, &image);

    // Direct properties and copies report nothing.
    image.SetLookAhead(true);
    image.SetDispImage(0);
    // Visibility, colour and width all change here, yet the count stays at 8, so an OnChange
    // listener does not learn of a replaced frame.
    image.SetFrame(TFrameStyle(true, platform::clRed, 5));
    EXPECT_EQ(changed.count, 8);
    EXPECT_EQ(image.Frame().Width(), 5);
    EXPECT_EQ(image.Frame().Color(), platform::clRed);

    TDefaultExec exec;
    Counter drop;
    exec.OnChange = drop.Slot();
    exec.SetDblClick(false);
    exec.SetDropTarget(true);
    exec.SetDropTarget(false);
    EXPECT_EQ(drop.count, 1);
}

TEST(DisplayOptions, AssignCopiesTheListedSettingsOnly)
{
    TSmallIcon from, to;
    from.SetIconPos(iipLeftTop);
    from.SetSpace(9);
    Counter changed;
    to.OnChange = changed.Slot();
    to.Assign(from);
    EXPECT_EQ(to.IconPos(), iipLeftTop);
    // Assign carries over the position alone: the target keeps its default of 2, not the source's
    // 9.
    EXPECT_EQ(to.Space(), 2);

    TIconSpacing spacing;
    TIconSpacing other;
    other.SetX(4);
    other.SetY(5);
    spacing.OnChange = changed.Slot();
    spacing.Assign(other);
    EXPECT_EQ(spacing.X(), 4);
    EXPECT_EQ(spacing.Y(), 5);
    EXPECT_EQ(changed.count, 0);
}

TEST(DisplayOptions, DerivedSizes)
{
    TViewImage image;
    // The band is as wide as the widest visible frame, max(1, 3) = 3, and a frame's gap is what
    // the band leaves over: 3 - 1 = 2 and 3 - 3 = 0. The margin counts on both sides, 94 + 2 * 3 =
    // 100.
    EXPECT_EQ(image.FrameBand(), 3);
    EXPECT_EQ(image.Margin(), 3);
    EXPECT_EQ(image.FrameGap(), 2);
    EXPECT_EQ(image.SelectFrameGap(), 0);
    EXPECT_EQ(image.CellWidth(), 100);
    EXPECT_EQ(image.CellHeight(), 100);

    image.SetBevelOuter(bvRaised);
    image.SetBevelWidth(2);
    EXPECT_EQ(image.InnerBevelInset(), 5);
    EXPECT_EQ(image.Margin(), 5);
    EXPECT_EQ(image.CellWidth(), 104);
    EXPECT_EQ(image.CellHeight(), 104);

    image.SetBevelInner(bvLowered);
    image.SetBorderStyle(bsSingle);
    image.BlankSpace().SetLeft(1);
    image.BlankSpace().SetBottom(3);
    // The border starts after the frame band and outer bevel, 3 + 2 = 5; border and inner bevel
    // together add 4, which puts the image at 9. Blank space is added once, for its own side: 2 *
    // 9 + 94 + 1 = 113 across, 2 * 9 + 94 + 3 = 115 down.
    EXPECT_EQ(image.BorderInset(), 5);
    EXPECT_EQ(image.ImageInset(), 9);
    EXPECT_EQ(image.CellWidth(), 18 + 94 + 1);
    EXPECT_EQ(image.CellHeight(), 18 + 94 + 3);

    TViewImage frames;
    frames.SelectFrame().SetVisible(false); // only the narrower one left
    EXPECT_EQ(frames.FrameBand(), 1);
    EXPECT_EQ(frames.FrameGap(), 0);
    frames.Frame().SetVisible(false);
    EXPECT_EQ(frames.FrameBand(), 0);
    frames.SelectFrame().SetVisible(true);
    frames.Frame().SetVisible(true);
    frames.Frame().SetWidth(5);
    EXPECT_EQ(frames.FrameBand(), 5);
    // The plain frame is now the wider one, so the gap passes to the selection frame: 5 - 3 = 2.
    EXPECT_EQ(frames.SelectFrameGap(), 2);
    EXPECT_EQ(frames.FrameGap(), 0);
}

TEST(DisplayOptions, BadgeOnlyForPictureKindsInDispImage)
{
    TSmallIcon icon;
    // A badge needs a picture kind, its bit in the mask and a position other than iipNone; each
    // refusal below takes away one of these.
    EXPECT_TRUE(icon.ShowsBadge(imgutils::iitBmp, imgutils::DispImageAll));
    EXPECT_FALSE(icon.ShowsBadge(imgutils::iitDir, imgutils::DispImageAll));
    EXPECT_FALSE(icon.ShowsBadge(imgutils::iitBmp, imgutils::DispImageAll &
                                                       ~imgutils::DispImageBit(imgutils::iitBmp)));
    EXPECT_EQ(icon.BadgeOrigin(94, 94), QPoint(76, 76));
    icon.SetIconPos(iipLeftBottom);
    EXPECT_EQ(icon.BadgeOrigin(94, 94), QPoint(0, 76));
    icon.SetIconPos(iipNone);
    EXPECT_FALSE(icon.ShowsBadge(imgutils::iitBmp, imgutils::DispImageAll));
}

TEST(DrawRoutines, FitRectTable)
{
    // Pictures shrink to fit but never grow, and sizes and offsets drop their fractions: 300x100
    // in 70x51 gives a height of 23.3, so 23, at (51 - 23) / 2 = 14. The last two rows are
    // deliberately one short of the exact 68 and 51, so exact integer arithmetic would fail them.
    const struct {
        int w, h, W, H;
        QRect expected;
    } cases[] = {
        {200, 100, 94, 94, QRect(0, 23, 94, 47)},
        {50, 40, 94, 94, QRect(22, 27, 50, 40)},
        {0, 0, 94, 94, QRect(47, 47, 0, 0)},
        {200, 0, 94, 94, QRect(0, 0, 94, 94)},
        {100, 200, 94, 94, QRect(23, 0, 47, 94)},
        {94, 94, 94, 94, QRect(0, 0, 94, 94)},
        {300, 100, 70, 51, QRect(0, 14, 70, 23)},
        {100, 100, 70, 51, QRect(9, 0, 51, 51)},
        {140, 100, 70, 51, QRect(0, 0, 70, 50)},
        // Ratios formed in extended precision, as the loader's fit forms them.
        {720, 540, 70, 51, QRect(1, 0, 67, 51)},
        {140, 102, 70, 51, QRect(0, 0, 70, 50)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitRect(c.w, c.h, c.W, c.H), c.expected) << c.w << "x" << c.h;
}

TEST(DrawRoutines, BevelColors)
{
    using P = std::pair<platform::TColor, platform::TColor>;
    EXPECT_EQ(BevelColors(bvLowered), P(platform::clBtnShadow, platform::clBtnHighlight));
    // bvSpace and bvNone give the raised pair too, so the colours alone do not tell whether a
    // bevel is wanted.
    for (const TBevelCut cut : {bvRaised, bvSpace, bvNone})
        EXPECT_EQ(BevelColors(cut), P(platform::clBtnHighlight, platform::clBtnShadow));
}
