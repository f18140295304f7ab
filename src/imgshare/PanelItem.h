#pragma once
// One cell of the image panel: a shell item with the panel's selection,
// caption and thumbnail state, and the geometry of its cell. User-interface
// thread only; owned by its TPanelItems.
#include "imgshare/FileStamp.h"
#include "imgshare/ShellItem.h"

#include <QRect>

namespace imgshare
{

class TPanelItems;

class TPanelItem : public TShellItem
{
public:
    // Kinds of ItemRect.
    enum : int { irCell = 0, irPicture = 1, irCaption = 2 };

    explicit TPanelItem(TPanelItems &owner);

    TPanelItems &Items() const;

    bool Selected() const { return FSelected; }
    // Stores a changed value and has the panel repaint the item's cell.
    void SetSelected(bool selected);
    // Where the panel last drew the caption, in client coordinates.
    QRect CaptionRect() const { return FCaptionRect; }
    void SetCaptionRect(const QRect &rect) { FCaptionRect = rect; }
    // A thumbnail was taken; no job is started for the item again.
    bool ThumbnailDone() const { return FThumbnailDone; }
    void SetThumbnailDone(bool done) { FThumbnailDone = done; }
    // The file's stamp when the cell's picture was taken (folder mode); a
    // re-read of the folder keeps the picture while the file keeps its stamp.
    const TFileStamp &PictureStamp() const { return FPictureStamp; }
    void SetPictureStamp(const TFileStamp &stamp) { FPictureStamp = stamp; }
    bool SkipNextEditClick() const { return FSkipNextEditClick; }
    void SetSkipNextEditClick(bool skip) { FSkipNextEditClick = skip; }

    // Position in the list; -1 when absent.
    int Index() const;
    // Column and row of the cell; -1 when absent or when no column fits.
    int Column() const;
    int Row() const;
    // The cell (irCell, with its caption line), its framed picture area
    // (irPicture) or its caption line (irCaption), in client coordinates; an
    // empty rectangle when no column fits.
    QRect ItemRect(int kind) const;
    // Scrolls the panel so that the item's row is visible.
    void MakeVisible();
    // The item's icon picture (32 x 32, or BigIconSize when BigIcon is on); in
    // folder mode one picture per icon index and overlay, shared through the
    // panel's icon cache (BitmapShared).
    QImage IconBitmap();
    // Opens the panel's caption editor on the item, with the item's editing
    // name all selected; false when the panel is read-only, captions are
    // hidden, the shell cannot rename the item or the panel's OnEditing refuses.
    bool BeginEdit();

protected:
    // The kind of the item's file, as the panel's image utility detects it.
    imgutils::TImageType QueryImageType() override;

private:
    bool FSelected = false;
    QRect FCaptionRect;
    bool FThumbnailDone = false;
    bool FSkipNextEditClick = false;
    TFileStamp FPictureStamp;
};

} // namespace imgshare
