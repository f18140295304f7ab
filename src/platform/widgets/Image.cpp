#include "Image.h"

#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"
#include "platform/graphics/BmpDecoder.h"
#include "platform/jpeg/JpegDecoder.h"
#include "platform/jpeg/JpegError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform
{

namespace
{

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Only a regular file is read: a FIFO named like a picture would block.
QByteArray readWholeFile(const QString &hostPath)
{
    std::optional<QByteArray> bytes =
        ReadRegularFile(hostPath, platform::limits::MaxPictureFileBytes);
    if (!bytes)
        fail(TImage::tr("Cannot open file \"%1\". It is missing, no regular file, too "
                        "large or unreadable.")
                 .arg(hostPath));
    return std::move(*bytes);
}

// The decoder a file name asks for; empty leaves the choice to the content.
QByteArray formatOfName(const QString &hostPath)
{
    const QString ext = QFileInfo(hostPath).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return "bmp";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "jpeg";
    return {};
}

// A JPEG file starts with the start-of-image marker.
bool isJpegData(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8");
}

// JPEG pictures are decoded at full size with our libjpeg decoder, then kept
// in the 32-bit format that painting draws without converting each time.
// Returns a null image and sets `error` when the data cannot be decoded.
QImage decodeJpeg(const QByteArray &bytes, QString &error)
{
    try {
        return JpegDecoder(bytes).Decode(1, false).convertToFormat(QImage::Format_RGB32);
    } catch (const JpegError &e) {
        error = QString::fromUtf8(e.what());
        return {};
    }
}

// BMP files through the checked bitmap reader the image loader uses too;
// failures as in decodeJpeg.
QImage decodeBmp(QByteArray bytes, QString &error)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        return BmpDecoder(buffer).Decode().convertToFormat(QImage::Format_RGB32);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        return {};
    }
}

// The other formats, by the image reader; failures as in decodeJpeg.
QImage decodeWithReader(const QByteArray &bytes, const QByteArray &format, QString &error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    if (image.isNull())
        error = reader.errorString();
    return image;
}

QImage decode(const QByteArray &bytes, const QByteArray &format, const QString &hostPath)
{
    const bool jpeg = format == "jpeg" || (format.isEmpty() && isJpegData(bytes));
    QString error;
    QImage image = jpeg              ? decodeJpeg(bytes, error)
                   : format == "bmp" ? decodeBmp(bytes, error)
                                     : decodeWithReader(bytes, format, error);
    if (!image.isNull())
        return image;
    if (format == "bmp")
        fail(TImage::tr("Bitmap image is not valid (%1).").arg(hostPath));
    if (format == "jpeg")
        fail(TImage::tr("JPEG image is not valid (%1).").arg(hostPath));
    fail(TImage::tr("Cannot read the picture \"%1\": %2").arg(hostPath, error));
}

} // namespace

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TImage::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    if (FAutoSize && HasPicture())
        resize(FPicture.size());
}

void TImage::SetPicture(const QImage &picture)
{
    adoptPicture(picture, {});
}

QImage TImage::ReadPicture(const QString &hostPath, QByteArray &bytes, const QByteArray &format)
{
    bytes = readWholeFile(hostPath);
    return decode(bytes, format.isEmpty() ? formatOfName(hostPath) : format, hostPath);
}

void TImage::LoadFromFile(const QString &hostPath)
{
    QByteArray bytes;
    QImage image = ReadPicture(hostPath, bytes);
    adoptPicture(std::move(image), std::move(bytes));
}

bool TImage::SaveToFile(const QString &hostPath) const
{
    if (!HasPicture())
        return false;
    QByteArray bytes = FPictureData;
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!FPicture.save(&buffer, "BMP"))
            fail(TImage::tr("Cannot encode the picture for \"%1\".").arg(hostPath));
    }
    QSaveFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(TImage::tr("Cannot write file \"%1\". %2").arg(hostPath, file.errorString()));
    return true;
}

void TImage::adoptPicture(QImage picture, QByteArray data)
{
    FPicture = std::move(picture);
    FPictureData = std::move(data);
    if (FAutoSize && HasPicture())
        resize(FPicture.size());
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!HasPicture())
        return;
    QPainter painter(this);
    if (FStretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), FPicture);
    } else {
        painter.drawImage(0, 0, FPicture);
    }
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit DblClick();
}

} // namespace platform
