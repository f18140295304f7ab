/*
 * Produces a square picture for a path by trying sources in order. LoadIcon first reads an icon or
 * cursor file's own picture; failing that, associatedIcon asks the icon theme, then the file icon
 * provider, then the widget style, and stops at the first that gives an image. A picture of
 * another size is then fitted by toSquare. The associated lookups run under one lock, which
 * decoding an icon file does not take.
 */
#include "ShellIcon.h"

#include "platform/core/RegularFile.h"
#include "platform/core/RegularFileDevice.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>
#include <mutex>

namespace platform
{

namespace
{

std::mutex &iconLock()
{
    // The mutex is not recursive, so code running under it must not call LoadIcon for an
    // associated icon.
    static std::mutex lock;
    return lock;
}

// The style and the file icon provider exist only in a widget application.
bool haveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool isIconFile(const QFileInfo &info)
{
    const QString ext = info.suffix().toLower();
    return (ext == QLatin1String("ico") || ext == QLatin1String("cur")) &&
           IsRegularFile(info.filePath());
}

// Picture number `index` of an icon or cursor file; null when unreadable.
QImage ownPicture(const QString &path, int index)
{
    // Only a regular file is read, so a FIFO named like an icon cannot block.
    RegularFileDevice file(path);
    if (!file.IsOpen())
        return {};
    QImageReader reader(&file.Device(), "ico");
    reader.setDecideFormatFromContent(false);
    // Index 0 needs no jump, and a negative index also reads the first picture. A failed jump
    // makes LoadIcon fall back to the associated icon.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    const QSize size = reader.size();
    // Checked before read() is called, so a picture 1025 wide is refused before it is decoded.
    if (!size.isValid() || size.width() > 1024 || size.height() > 1024)
        return {};
    return reader.read();
}

QIcon styleIcon(const QFileInfo &info)
{
    if (!haveWidgets() || QApplication::style() == nullptr)
        return {};
    QStyle::StandardPixmap which = QStyle::SP_FileIcon;
    // A root is also a directory, so it has to be tested first to get the drive icon.
    if (info.isRoot())
        which = QStyle::SP_DriveHDIcon;
    else if (info.isDir())
        which = QStyle::SP_DirIcon;
    else if (info.isExecutable())
        which = QStyle::SP_FileIcon;
    return QApplication::style()->standardIcon(which);
}

QIcon themeIcon(const QFileInfo &info)
{
    if (info.isRoot())
        return QIcon::fromTheme(QStringLiteral("drive-harddisk"));
    if (info.isDir())
        return QIcon::fromTheme(QStringLiteral("folder"));
    static const QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return icon;
}

QImage drawIcon(const QIcon &icon, int size)
{
    if (icon.isNull())
        return {};
    // The ratio 1.0 keeps the result in real pixels on a scaled display. The pixmap may still be
    // smaller than asked, which LoadIcon corrects.
    const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull())
        return {};
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// `picture` centred on a transparent square of `size`, scaled down or up to fit.
QImage toSquare(const QImage &picture, int size)
{
    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QImage fitted =
        picture.size() == out.size()
            ? picture
            : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    // A 32 x 16 picture for size 48 is scaled to 48 x 24 and drawn at x 0, y 12, leaving
    // transparent bands above and below.
    p.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    return out;
}

QImage associatedIcon(const QFileInfo &info, int size)
{
    std::lock_guard lock(iconLock());
    QImage image = drawIcon(themeIcon(info), size);
    // The provider asks the widget style, which only a QApplication has.
    if (image.isNull() && haveWidgets()) {
        const QFileIconProvider provider;
        image = drawIcon(provider.icon(info), size);
    }
    if (image.isNull())
        image = drawIcon(styleIcon(info), size);
    return image;
}

} // namespace

QImage LoadIcon(const QString &path, int iconIndex, int size)
{
    if (size <= 0)
        return {};
    const QFileInfo info(path);
    if (isIconFile(info)) {
        const QImage own = ownPicture(path, iconIndex);
        if (!own.isNull())
            return toSquare(own, size);
    }
    QImage image = associatedIcon(info, size);
    if (!image.isNull() && image.size() != QSize(size, size))
        image = toSquare(image, size);
    return image;
}

} // namespace platform
