/*
 * Encodes a page in one of three formats with an identifying text embedded, and reads that text
 * back from existing files. Write turns the source into text, hands it to the encoder for the
 * format and passes the finished bytes to Save, so a failed encode never reaches the target.
 * ReadMark goes the other way: it picks a parser by the file's first bytes, and FromText rebuilds
 * the source. Writer and parser of each format must change together, or existing sheets stop being
 * recognised.
 */
#include "TSheetWriter.h"

#include "TFileName.h"
#include "imgutils/PngMemory.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RegularFileDevice.h"
#include "platform/core/ReplaceFile.h"
#include "platform/jpeg/JpegEncoder.h"
#include "platform/jpeg/JpegError.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <memory>
#include <webp/encode.h>
#include <webp/mux.h>

namespace sheet
{

namespace
{

using EWriteError = TSheetWriter::EWriteError;

// A sheet's mark is near the start of its file: this much is searched.
constexpr qint64 MarkSearchBytes = 256 * 1024;

// The XMP packet of a WebP sheet: the tool as its creator, the video as its
// source (Dublin Core: the resource it is derived from).
QByteArray Xmp(const QByteArray &source)
{
    // The source goes into the attribute unescaped. That works because Text() percent-encodes the
    // path, which leaves no quote, ampersand or angle bracket, and WebpMark relies on it when it
    // reads up to the next quote.
    return QByteArrayLiteral(
               "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
               "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "xmp:CreatorTool=\"Vostrel contact sheet\"") +
           (source.isEmpty() ? QByteArray() : " dc:source=\"" + source + '"') +
           QByteArrayLiteral("/></rdf:RDF></x:xmpmeta><?xpacket end=\"r\"?>");
}

// The PNG text key of the source.
constexpr char kPngSourceKey[] = "Vostrel video";

// Builds the exception without throwing it; callers write "throw Error(...)", so the compiler sees
// that the path ends there.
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

QByteArray EncodePng(const QImage &page, const QString &target, const QByteArray &source)
{
    // setText detaches this copy from the shared image data, so the caller's page gets no text
    // keys.
    QImage marked = page;
    marked.setText(QStringLiteral("Software"), QString::fromLatin1(TSheetWriter::kMark));
    if (!source.isEmpty())
        marked.setText(QLatin1String(kPngSourceKey), QString::fromLatin1(source));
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
// Owns the buffer WebPEncodeRGB allocates, which has to be released with WebPFree, also when a
// later step throws.
struct WebPBytes {
    uint8_t *data = nullptr;
    ~WebPBytes() { WebPFree(data); }
};

QByteArray EncodeWebp(const QImage &page, const QString &target, int quality,
                      const QByteArray &source)
{
    const QByteArray xmpBytes = Xmp(source);
    // The encoder reads three packed bytes per pixel. Qt pads rows to four bytes, so the stride is
    // passed along: a row 5 pixels wide holds 15 bytes but takes 16.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    WebPBytes image;
    const size_t size = WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                      int(rgb.bytesPerLine()), float(quality), &image.data);
    if (size == 0)
        throw Error(target, QStringLiteral("the WebP encoder failed"));
    const WebPData bitstream{image.data, size};
    std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
    const WebPData xmp{reinterpret_cast<const uint8_t *>(xmpBytes.constData()),
                       size_t(xmpBytes.size())};
    WebPData assembled{nullptr, 0};
    // The 0 arguments tell the mux to refer to the image and XMP bytes instead of copying them.
    // Both are declared before the mux and so outlive it; keep that order.
    if (!mux || WebPMuxSetImage(mux.get(), &bitstream, 0) != WEBP_MUX_OK ||
        WebPMuxSetChunk(mux.get(), "XMP ", &xmp, 0) != WEBP_MUX_OK ||
        WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        throw Error(target, QStringLiteral("the WebP container could not be made"));
    // Copied first, since WebPDataClear frees the assembled buffer.
    const QByteArray bytes(reinterpret_cast<const char *>(assembled.bytes),
                           qsizetype(assembled.size));
    WebPDataClear(&assembled);
    return bytes;
}

// The source text of a comment that is the mark: empty for the bare mark of
// an older version; nullopt when `comment` is no mark.
std::optional<QByteArray> MarkSource(const QByteArray &comment)
{
    const QByteArray mark(TSheetWriter::kMark);
    if (comment == mark)
        return QByteArray();
    // The line break after the mark is required, so a comment that merely begins with the same
    // words does not count.
    if (comment.startsWith(mark + '\n'))
        return comment.mid(mark.size() + 1);
    return std::nullopt;
}

// The source text of the JPEG `bytes`' mark, a comment segment before their
// image data; nullopt when they have none.
std::optional<QByteArray> JpegMark(const QByteArray &bytes)
{
    // Starts after the two-byte start-of-image marker. Each segment is 0xFF, a marker byte and a
    // big-endian length that counts its own two bytes but not the marker. A bare mark of 21
    // characters has length 23, so its text is the 21 bytes from at + 4 and the next segment
    // starts 25 bytes on.
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const uchar marker = uchar(bytes[at + 1]);
        const int length = (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
        // Compressed image data follows 0xDA, where segment lengths no longer apply. A length
        // below 2 cannot even cover itself, so the walk stops there too.
        if (marker == 0xDA || length < 2)
            return std::nullopt;
        // A comment that is not the mark doesn't end the search; a later one may be.
        if (marker == 0xFE)
            if (auto source = MarkSource(bytes.mid(at + 4, length - 2)))
                return source;
        at += 2 + length;
    }
    return std::nullopt;
}

// Tells two cases apart: nullopt when the XMP chunk or the tool's name is missing, an empty text
// when the tool is named but no source is.
std::optional<QByteArray> WebpMark(const QByteArray &bytes)
{
    const WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&data, 0));
    WebPData xmp{nullptr, 0};
    if (!mux || WebPMuxGetChunk(mux.get(), "XMP ", &xmp) != WEBP_MUX_OK)
        return std::nullopt;
    const QByteArray packet(reinterpret_cast<const char *>(xmp.bytes), qsizetype(xmp.size));
    if (!packet.contains("xmp:CreatorTool=\"Vostrel contact sheet\""))
        return std::nullopt;
    const QByteArray key = " dc:source=\"";
    const qsizetype at = packet.indexOf(key);
    if (at < 0)
        return QByteArray();
    const qsizetype from = at + key.size();
    return packet.mid(from, packet.indexOf('"', from) - from);
}

} // namespace

QString TSheetWriter::Extension(TFormat format)
{
    // Indexed by the enum's value, so the order must match TFormat, and a new format needs its
    // entry at the same position.
    static const char *const extensions[] = {"jpg", "png", "webp"};
    return QLatin1String(extensions[int(format)]);
}

// Accepts what Extension returns plus "jpeg", whatever the case. `format` is left untouched when
// the word matches nothing.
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

bool TSheetWriter::TSource::SameVideo(const TSource &other) const
{
    // The part after the last slash; a path without one is its own name, as lastIndexOf gives -1
    // and mid starts at 0.
    const auto name = [](const QString &path) { return path.mid(path.lastIndexOf('/') + 1); };
    // An equal path is enough, even if size or time changed since. With different paths, name,
    // size and time must all agree: /a/film.mkv and /b/film.mkv match when both numbers do.
    return Video == other.Video ||
           (name(Video) == name(other.Video) && Size == other.Size && Modified == other.Modified);
}

QByteArray TSheetWriter::TSource::Text() const
{
    if (!Known())
        return {};
    // Percent-encoding turns a semicolon or equals sign in the path into %3B or %3D, so FromText
    // can split on those characters.
    return "video=" + TFileName::Encode(Video).toPercentEncoding("/") +
           ";size=" + QByteArray::number(Size) + ";modified=" + QByteArray::number(Modified);
}

TSheetWriter::TSource TSheetWriter::TSource::FromText(const QByteArray &text)
{
    TSource source;
    // Fields may come in any order and unknown keys are skipped. Missing ones keep their defaults,
    // so text without a video field gives a source that is not Known(). A number that does not
    // parse becomes 0, not -1.
    for (const QByteArray &field : text.split(';')) {
        const qsizetype equals = field.indexOf('=');
        const QByteArray key = field.left(equals), value = field.mid(equals + 1);
        if (key == "video")
            source.Video = TFileName::Decode(QByteArray::fromPercentEncoding(value));
        else if (key == "size")
            source.Size = value.toLongLong();
        else if (key == "modified")
            source.Modified = value.toLongLong();
    }
    return source;
}

void TSheetWriter::Write(const QImage &page, const QString &target, TFormat format, int quality,
                         const TSource &source)
{
    const QByteArray sourceText = source.Text();
    switch (format) {
    case TFormat::Jpeg: {
        platform::JpegEncoder encoder(quality);
        // The line break separates mark and source, as MarkSource expects; without a source the
        // bare mark is written.
        encoder.SetComment(sourceText.isEmpty() ? QByteArray(kMark)
                                                : QByteArray(kMark) + '\n' + sourceText);
        QByteArray bytes;
        try {
            bytes = encoder.encode(page);
        } catch (const platform::JpegError &e) {
            // Turned into EWriteError, so callers get the same exception type as for the other
            // formats.
            throw Error(target, QString::fromLocal8Bit(e.what()));
        }
        return Save(target, bytes);
    }
    case TFormat::Png:
        return Save(target, EncodePng(page, target, sourceText));
    case TFormat::Webp:
        return Save(target, EncodeWebp(page, target, quality, sourceText));
    }
}

void TSheetWriter::WriteBytes(const QByteArray &bytes, const QString &target)
{
    Save(target, bytes);
}

void TSheetWriter::Write(const QImage &page, const QString &target, TFormat format, int quality)
{
    Write(page, target, format, quality, TSource());
}

std::optional<TSheetWriter::TSource> TSheetWriter::ReadMark(const QString &path)
{
    // Only a regular file is read, never one reached through a link: a FIFO
    // of that name would block, and a link is no sheet of ours.
    struct stat st {
    };
    platform::RegularFileDevice device(path);
    QFile &file = device.Device();
    // Lstat looks at the name itself and does not follow a link, so a link is refused here even if
    // its target is a sheet.
    if (!TFileName::Lstat(path, st) || S_ISLNK(st.st_mode) || !device.IsOpen())
        return std::nullopt;
    // Sixteen bytes cover the signatures tested below; for WebP that is "RIFF" at 0 and "WEBP" at
    // 8. Reading moves the file position on, so each branch puts `head` back in front of what it
    // reads next.
    const QByteArray head = file.read(16);
    std::optional<QByteArray> source;
    if (head.startsWith("\xFF\xD8")) {
        source = JpegMark(head + file.read(MarkSearchBytes));
    } else if (head.startsWith("\x89PNG")) {
        // The mark comes before the pixels; only its keys are read, within
        // small bounds, whatever text chunks the file holds.
        const auto keys =
            imgutils::ReadPngKeys(head + file.read(MarkSearchBytes), {"Software", kPngSourceKey});
        // With the mark but no source key the value is empty, yet `source` is set, so the file
        // still counts as a sheet.
        if (keys.value("Software") == QLatin1String(kMark))
            source = keys.value(kPngSourceKey).toLatin1();
    } else if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP" && file.size() < (64 << 20)) {
        // Read whole, because WebP stores its XMP chunk after the image data, beyond reach of a
        // search near the start. The 64 MiB limit in the condition bounds the memory this takes.
        source = WebpMark(head + file.readAll());
    }
    if (!source)
        return std::nullopt;
    return TSource::FromText(*source);
}

} // namespace sheet
