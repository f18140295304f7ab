#include "TSheetWriter.h"

#include "imgutils/PngMemory.h"
#include "platform/core/RegularFile.h"
#include "platform/core/ReplaceFile.h"
#include "platform/jpeg/JpegEncoder.h"
#include "platform/jpeg/JpegError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <memory>
#include <webp/encode.h>
#include <webp/mux.h>

namespace app
{

namespace
{

using EWriteError = TSheetWriter::EWriteError;

// A sheet's mark is near the start of its file: this much is searched.
constexpr qint64 MarkSearchBytes = 256 * 1024;

const QByteArray kXmp = QByteArrayLiteral(
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Vostrel contact sheet\"/>"
    "</rdf:RDF></x:xmpmeta><?xpacket end=\"r\"?>");

EWriteError Error(const QString &target, const QString &reason)
{
    return EWriteError(QStringLiteral("cannot write %1: %2").arg(target, reason).toStdString());
}

// Writes `bytes` over `target`, never through a symbolic link at its name.
void Save(const QString &target, const QByteArray &bytes)
{
    QString reason;
    if (!platform::ReplaceFile(target, bytes, reason))
        throw Error(target, reason);
}

QByteArray EncodePng(const QImage &page, const QString &target)
{
    QImage marked = page;
    marked.setText(QStringLiteral("Software"), QString::fromLatin1(TSheetWriter::kMark));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(marked))
        throw Error(target, writer.errorString());
    return bytes;
}

struct MuxDeleter {
    void operator()(WebPMux *mux) const { WebPMuxDelete(mux); }
};
struct WebPBytes {
    uint8_t *data = nullptr;
    ~WebPBytes() { WebPFree(data); }
};

QByteArray EncodeWebp(const QImage &page, const QString &target, int quality)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    WebPBytes image;
    const size_t size = WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                      int(rgb.bytesPerLine()), float(quality), &image.data);
    if (size == 0)
        throw Error(target, QStringLiteral("the WebP encoder failed"));
    const WebPData bitstream{image.data, size};
    std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
    const WebPData xmp{reinterpret_cast<const uint8_t *>(kXmp.constData()), size_t(kXmp.size())};
    WebPData assembled{nullptr, 0};
    if (!mux || WebPMuxSetImage(mux.get(), &bitstream, 0) != WEBP_MUX_OK ||
        WebPMuxSetChunk(mux.get(), "XMP ", &xmp, 0) != WEBP_MUX_OK ||
        WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        throw Error(target, QStringLiteral("the WebP container could not be made"));
    const QByteArray bytes(reinterpret_cast<const char *>(assembled.bytes),
                           qsizetype(assembled.size));
    WebPDataClear(&assembled);
    return bytes;
}

// Whether the JPEG `bytes` have a comment segment holding the mark before
// their image data.
bool JpegHasMark(const QByteArray &bytes)
{
    const QByteArray mark(TSheetWriter::kMark);
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const uchar marker = uchar(bytes[at + 1]);
        const int length = (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
        if (marker == 0xDA || length < 2)
            return false;
        if (marker == 0xFE && bytes.mid(at + 4, length - 2) == mark)
            return true;
        at += 2 + length;
    }
    return false;
}

bool WebpHasMark(const QByteArray &bytes)
{
    const WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&data, 0));
    WebPData xmp{nullptr, 0};
    if (!mux || WebPMuxGetChunk(mux.get(), "XMP ", &xmp) != WEBP_MUX_OK)
        return false;
    return QByteArray::fromRawData(reinterpret_cast<const char *>(xmp.bytes),
                                   qsizetype(xmp.size)) == kXmp;
}

} // namespace

QString TSheetWriter::Extension(TFormat format)
{
    static const char *const extensions[] = {"jpg", "png", "webp"};
    return QLatin1String(extensions[int(format)]);
}

bool TSheetWriter::FormatOf(const QString &word, TFormat &format)
{
    const QString lower = word.toLower();
    for (TFormat f : {TFormat::Jpeg, TFormat::Png, TFormat::Webp})
        if (lower == Extension(f) || (f == TFormat::Jpeg && lower == QLatin1String("jpeg"))) {
            format = f;
            return true;
        }
    return false;
}

void TSheetWriter::Write(const QImage &page, const QString &target, TFormat format, int quality)
{
    switch (format) {
    case TFormat::Jpeg: {
        platform::JpegEncoder encoder(quality);
        encoder.SetComment(QByteArray(kMark));
        QByteArray bytes;
        try {
            bytes = encoder.encode(page);
        } catch (const platform::JpegError &e) {
            throw Error(target, QString::fromLocal8Bit(e.what()));
        }
        return Save(target, bytes);
    }
    case TFormat::Png:
        return Save(target, EncodePng(page, target));
    case TFormat::Webp:
        return Save(target, EncodeWebp(page, target, quality));
    }
}

bool TSheetWriter::HasMark(const QString &path)
{
    // Only a regular file is read, never one reached through a link: a FIFO
    // of that name would block, and a link is no sheet of ours.
    const platform::TUniqueFd fd = platform::OpenRegularFile(path);
    QFile file;
    if (QFileInfo(path).isSymLink() || !fd.Valid() ||
        !file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    const QByteArray head = file.read(16);
    if (head.startsWith("\xFF\xD8"))
        return JpegHasMark(head + file.read(MarkSearchBytes));
    // The mark comes before the pixels; only that key is read, within small
    // bounds, whatever text chunks the file holds.
    if (head.startsWith("\x89PNG"))
        return imgutils::ReadPngKeys(head + file.read(MarkSearchBytes), {"Software"})
                   .value("Software") == QLatin1String(kMark);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP" && file.size() < (64 << 20))
        return WebpHasMark(head + file.readAll());
    return false;
}

} // namespace app
