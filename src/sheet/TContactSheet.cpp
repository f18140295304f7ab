#include "TContactSheet.h"

#include "imgutils/BmpFile.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/Resize.h"
#include "platform/drives/DriveMap.h"
#include "platform/jpeg/JpegEncoder.h"
#include "platform/jpeg/JpegError.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <new>

namespace sheet
{

using platform::DriveMap;

namespace
{

// Reads the BMP file at `hostPath` with the checked bitmap reader the image
// loader uses: a truncated file, a header claiming more pixels than the file
// holds, or a name that is no regular file (a FIFO would block) is an error.
QImage ReadBitmap(const QString &hostPath, const char *what)
{
    try {
        return imgutils::LoadBmpFile(hostPath);
    } catch (const std::bad_alloc &) {
        throw TContactSheet::EContactSheetError(
            QStringLiteral("Not enough memory to read the %1 %2")
                .arg(QLatin1String(what), hostPath)
                .toStdString());
    } catch (const std::exception &e) {
        throw TContactSheet::EContactSheetError(
            QStringLiteral("Cannot read the %1 %2 as a bitmap: %3")
                .arg(QLatin1String(what), hostPath, QString::fromLocal8Bit(e.what()))
                .toStdString());
    }
}

// `image` with every pixel of its bottom-left pixel's colour made transparent.
QImage WithBottomLeftTransparent(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] | 0xFF000000u) == key)
                row[x] = 0;
    }
    return out;
}

// Draws `text` with its character cell's top-left corner at `topLeft`.
void DrawTextAt(QPainter &painter, QPoint topLeft, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

// A font of the drawing surface's default face at `pixelSize`.
QFont StampFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QString TContactSheet::CreditLine()
{
    return QStringLiteral("This tool is a thing of ") + QLatin1String(CreditHost) +
           QLatin1Char('.');
}

QPoint TContactSheet::TilePosition(int slot, const TLayout &layout)
{
    // By default slots 0 to 4 run down the left column, 5 to 9 down the right
    // one; a grid asked for runs in reading order.
    if (layout.ReadingOrder)
        return {slot % layout.Columns * TileWidth, slot / layout.Columns * TileHeight};
    return {slot / layout.Rows * TileWidth, slot % layout.Rows * TileHeight};
}

QSize TContactSheet::PageSize(TLogoKind kind, const TLayout &layout)
{
    const double scale = Scale(layout);
    const int tiles = int(std::lround(RowPitch(layout) * layout.Rows));
    return {layout.PageWidth,
            tiles + (kind == TLogoKind::lkText ? int(std::lround(25 * scale)) : 0)};
}

QPoint TContactSheet::LogoPosition(TLogoKind kind, int row)
{
    return LogoPosition(kind, row, {});
}

QPoint TContactSheet::CreditPosition(int row, int column)
{
    return CreditPosition(row, column, {});
}

// Pages of the default width keep the window's stamp positions exactly.
QPoint TContactSheet::LogoPosition(TLogoKind kind, int row, const TLayout &layout)
{
    const double scale = Scale(layout);
    return {
        int(std::lround(20 * scale)),
        int(std::lround((kind == TLogoKind::lkText ? 150 : 0) * scale + row * RowPitch(layout)))};
}

QPoint TContactSheet::CreditPosition(int row, int column, const TLayout &layout)
{
    const double scale = Scale(layout);
    return {int(std::lround(20 * scale + column * ColumnPitch(layout))),
            int(std::lround(210 * scale + row * RowPitch(layout)))};
}

double TContactSheet::ColumnPitch(const TLayout &layout)
{
    return double(layout.PageWidth) / layout.Columns;
}

double TContactSheet::RowPitch(const TLayout &layout)
{
    return ColumnPitch(layout) * TileHeight / TileWidth;
}

double TContactSheet::Scale(const TLayout &layout)
{
    return RowPitch(layout) / 225.0;
}

// The work picture, cleared to white, with a painter on it for the tiles.
QPainter TContactSheet::StartTiles(const TLayout &layout)
{
    const QSize size(layout.Columns * TileWidth, layout.Rows * TileHeight);
    if (FWork.size() != size)
        FWork = QImage(size, QImage::Format_RGB32);
    FWork.fill(Qt::white);
    return QPainter(&FWork);
}

void TContactSheet::DrawTiles(const QString &captureFolder)
{
    FNames = DriveMap::list(captureFolder + QStringLiteral("*.bmp"),
                            QDir::Files | QDir::Hidden | QDir::System);
    // Slot k is read and drawn in turn, all through one reused slot picture.
    // A capture that cannot be read ends the build; what was drawn by then is
    // never shown, since the next build starts from white again.
    QPainter painter = StartTiles({});
    const int used = std::min<int>(SlotCount, int(FNames.size()));
    for (int k = 0; k < used; ++k) {
        QImage slot = TileOf(ReadBitmap(DriveMap::toHost(captureFolder + FNames[k]), "capture"));
        painter.drawImage(TilePosition(k), slot);
    }
}

QImage TContactSheet::TileOf(QImage capture)
{
    if (capture.width() <= TileWidth && capture.height() <= TileHeight)
        return capture;
    // Larger captures (PAL, HD video) would run into their neighbours, which
    // then cover them: they are reduced to fit the grid cell, keeping their aspect.
    const QSize fit =
        imgutils::TImgUtil::FitInside(capture.width(), capture.height(), TileWidth, TileHeight);
    imgutils::ResizeBitmap(&capture, fit.width(), fit.height());
    return capture;
}

void TContactSheet::StampTextLogo(QImage &page, const TSettings &settings, const TLayout &layout)
{
    QPainter painter(&page);
    painter.setFont(StampFont(int(std::lround(LogoPixelSize * Scale(layout)))));
    painter.setPen(settings.LogoColor);
    for (int row = 0; row < layout.Rows; ++row)
        DrawTextAt(painter, LogoPosition(TLogoKind::lkText, row, layout), settings.LogoText);
}

void TContactSheet::StampBitmapLogo(QImage &page, const TSettings &settings, const TLayout &layout)
{
    // A missing logo file is no error: the page simply has no logo. Anything
    // else of that name (also a FIFO or a folder) must read as a bitmap.
    const QString path = DriveMap::toHost(settings.LogoBitmap);
    if (!QFileInfo::exists(path))
        return;
    QImage logo = WithBottomLeftTransparent(ReadBitmap(path, "logo bitmap"));
    if (Scale(layout) != 1.0)
        logo =
            logo.scaled(logo.size() * Scale(layout), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&page);
    for (int row = 0; row < layout.Rows; ++row)
        painter.drawImage(LogoPosition(TLogoKind::lkBitmap, row, layout), logo);
}

void TContactSheet::StampCredits(QImage &page, const TLayout &layout)
{
    QPainter painter(&page);
    painter.setFont(StampFont(int(std::lround(CreditPixelSize * Scale(layout)))));
    painter.setPen(QColor(192, 192, 192));
    const QString line = CreditLine();
    for (int row = 0; row < layout.Rows; ++row)
        for (int column = 0; column < layout.Columns; ++column)
            DrawTextAt(painter, CreditPosition(row, column, layout), line);
}

QImage TContactSheet::FinishPage(const TSettings &settings, const TLayout &layout) const
{
    const QSize size = PageSize(settings.LogoKind, layout);
    QImage page;
    if (layout.ExactAspect) {
        const QSize tiles(layout.PageWidth, int(std::lround(RowPitch(layout) * layout.Rows)));
        page = QImage(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(
            0, 0, FWork.scaled(tiles, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        page = FWork.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (layout.Logo && settings.LogoKind == TLogoKind::lkText)
        StampTextLogo(page, settings, layout);
    else if (layout.Logo)
        StampBitmapLogo(page, settings, layout);
    if (layout.Credit)
        StampCredits(page, layout);
    return page;
}

QImage TContactSheet::MakePage(const TSettings &settings)
{
    DrawTiles(settings.CaptureFolder);
    return FinishPage(settings, {});
}

QImage TContactSheet::MakePage(const QList<QImage> &captures, const TSettings &settings)
{
    return MakePage(captures, settings, {});
}

QImage TContactSheet::MakePage(const QList<QImage> &captures, const TSettings &settings,
                               const TLayout &layout)
{
    FNames.clear();
    {
        QPainter painter = StartTiles(layout);
        const int used = std::min<int>(layout.Slots(), int(captures.size()));
        for (int k = 0; k < used; ++k)
            painter.drawImage(TilePosition(k, layout), TileOf(captures[k]));
    }
    return FinishPage(settings, layout);
}

void TContactSheet::WritePage(const QImage &page, const QString &target)
{
    try {
        platform::JpegEncoder(JpegQuality).save(page, target);
    } catch (const platform::JpegError &e) {
        throw EContactSheetError(QStringLiteral("Cannot encode the contact sheet %1 as JPEG: %2")
                                     .arg(target, QString::fromLocal8Bit(e.what()))
                                     .toStdString());
    } catch (const std::runtime_error &e) {
        throw EContactSheetError(e.what()); // names the file and the reason
    }
}

void TContactSheet::Build(const TSettings &settings)
{
    WritePage(MakePage(settings), DriveMap::toHost(settings.OutputFile));
}

void TContactSheet::BuildFrom(const QList<QImage> &captures, const TSettings &settings,
                              const QString &target)
{
    WritePage(MakePage(captures, settings), target);
}

} // namespace sheet
