#pragma once
// The contact sheet builder behind "一覧作成": the first ten captures of the
// capture folder tiled two across and five down on a 1440 x 2700 work picture,
// stretched to a page 600 pixels wide (1150 high with a text logo, 1125 with a
// bitmap logo), stamped five times with the logo and ten times with the credit
// line, and written as a baseline JPEG (quality 90).
//
// The work picture lives in this object from its first build on and is cleared
// to white at the start of every build, so tiles of captures deleted since an
// earlier build never reappear. With fewer than ten captures the remaining
// slots stay white. The sheet is written to a temporary file beside the target
// and renamed over it, so a failed build leaves the previous sheet intact.
//
// Widget-free; needs a QGuiApplication, as drawing text uses the GUI font
// database, so use it on the user-interface thread. Owned by value by its
// user; holds no resource besides its pictures.
#include "WorkingFiles.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace sheet
{

class TContactSheet
{
public:
    enum class TLogoKind { lkBitmap, lkText };

    // What a build reads from the logo dialog, and where it reads and writes.
    // Paths are program paths ("c:\qelm\...") and go through the drive map.
    struct TSettings {
        TLogoKind LogoKind = TLogoKind::lkText;
        QString LogoText;
        QColor LogoColor = Qt::black;
        QString LogoBitmap = working::LogoBitmap();
        QString CaptureFolder = working::CaptureFolder();
        QString OutputFile = working::SheetFile();
    };

    // A capture or logo bitmap that cannot be read, or a sheet that cannot be
    // written; what() is the text for the application's error box.
    class EContactSheetError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr int SlotCount = 10;

    // The grid and page of a sheet: the window's sheet is the default, two
    // across and five down filled column by column on a page 600 pixels
    // wide. Any other grid is filled in reading order. Stamps and credit
    // lines follow the page: one logo per tile row, one credit line per tile
    // row and column, all scaled with the page's width.
    struct TLayout {
        int Columns = 2;
        int Rows = 5;
        int PageWidth = 600;
        bool ReadingOrder = false;
        bool Logo = true;
        bool Credit = true;
        // Tiles keep their pictures' aspect exactly: a text logo's extra rows
        // are a white band below the tiles instead of a stretch of the whole
        // page (the window's sheet stretches, as it always has).
        bool ExactAspect = false;
        int Slots() const { return Columns * Rows; }
        bool operator==(const TLayout &) const = default;
    };
    // The logo text a sheet has by default (the logo dialog starts with it).
    static constexpr char kInitialLogoText[] = "         OrlithTools";
    // The grid cell of one tile. Captures that fit it are drawn at their own
    // size; larger ones (a 720 x 576 PAL frame as much as HD video) are reduced
    // to fit the cell, keeping their aspect, so no tile covers another.
    static constexpr int TileWidth = 720;
    static constexpr int TileHeight = 540;
    static constexpr int WorkWidth = 1440;
    static constexpr int WorkHeight = 2700;
    static constexpr int PageWidth = 600;
    static constexpr int StampRows = 5;
    static constexpr int JpegQuality = 90;
    // 35 and 10 points at 96 dots per inch, as the drawing surface sizes them.
    static constexpr int LogoPixelSize = 47;
    static constexpr int CreditPixelSize = 13;

    // The logo dialog's LogoKindChoice index: 1 is "Text", anything else "BitMap".
    static TLogoKind LogoKindOfIndex(int index)
    {
        return index == 1 ? TLogoKind::lkText : TLogoKind::lkBitmap;
    }
    static int PageHeight(TLogoKind kind) { return PageSize(kind, {}).height(); }
    // The page of `layout`: 1440 x 2700 work pixels shrink to 600 x 1125,
    // and a text-logo page is 25 rows (at 600 wide) higher.
    static QSize PageSize(TLogoKind kind, const TLayout &layout);
    // Host name of the maker's web site, named in the credit line.
    static constexpr char CreditHost[] = "www.orlithtools.example";

    // "This tool is a thing of " + CreditHost + ".".
    static QString CreditLine();
    // Top-left corner of slot `slot`'s tile on the work picture.
    static QPoint TilePosition(int slot) { return TilePosition(slot, {}); }
    static QPoint TilePosition(int slot, const TLayout &layout);
    // The picture drawn for `capture` at its tile's top-left corner: the
    // capture itself up to 720 x 540, otherwise the capture resampled (with
    // the thumbnails' resampler) to fit 720 x 540.
    static QImage TileOf(QImage capture);
    // Top-left corner of logo stamp `row` (0..4) on the page.
    static QPoint LogoPosition(TLogoKind kind, int row);
    // Top-left corners of the credit lines of `row` (0..4): column 0 or 1.
    static QPoint CreditPosition(int row, int column);
    // The same on the page of `layout`.
    static QPoint LogoPosition(TLogoKind kind, int row, const TLayout &layout);
    static QPoint CreditPosition(int row, int column, const TLayout &layout);
    // Page pixels between tile columns and tile rows, and the page's scale
    // against the window's sheet (1 for it).
    static double ColumnPitch(const TLayout &layout);
    static double RowPitch(const TLayout &layout);
    static double Scale(const TLayout &layout);

    // Builds the sheet and writes it to the output file. Throws
    // EContactSheetError; on a throw the output file is unchanged.
    void Build(const TSettings &settings);

    // Steps of Build up to the finished page, without writing it.
    QImage MakePage(const TSettings &settings);

    // The same sheet from captures already in memory (at most the first ten
    // are tiled, the rest of the slots stay white), written to the host path
    // `target`; the settings' capture folder and output file are not used.
    // Throws EContactSheetError; on a throw `target` is unchanged.
    void BuildFrom(const QList<QImage> &captures, const TSettings &settings, const QString &target);
    QImage MakePage(const QList<QImage> &captures, const TSettings &settings);
    // The same on the grid and page of `layout` (the first Slots() captures).
    QImage MakePage(const QList<QImage> &captures, const TSettings &settings,
                    const TLayout &layout);

    // The capture names of the last build, in enumeration order (all of them,
    // also those past the tenth).
    const QStringList &Names() const { return FNames; }
    // The work picture as the last build left it (null before the first).
    const QImage &WorkPicture() const { return FWork; }

private:
    QStringList FNames;
    QImage FWork;

    void DrawTiles(const QString &captureFolder);
    QPainter StartTiles(const TLayout &layout);
    QImage FinishPage(const TSettings &settings, const TLayout &layout) const;
    static void WritePage(const QImage &page, const QString &target);
    static void StampTextLogo(QImage &page, const TSettings &settings, const TLayout &layout);
    static void StampBitmapLogo(QImage &page, const TSettings &settings, const TLayout &layout);
    static void StampCredits(QImage &page, const TLayout &layout);
};

} // namespace sheet
