#include "HtmlRender.h"

#include "HtmlNesting.h"
#include "MailBody.h"
#include "PngMemory.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace imgutils
{

namespace
{

// Only the start of a page is read: a thumbnail shows its first screen, and
// the parser's and layout's work stays bounded whatever the file's size.
constexpr qsizetype MaxPageBytes = 256 * 1024;
// How deep elements may nest, and how many table rows, cells, list items and
// images a page may have (see HtmlNesting.h). A thumbnail shows the first 466
// pixels of a page: a few dozen rows or items at most.
constexpr HtmlNestingLimits NestingLimits{64, 5, 12, 400, 200};
// At most this many distinct resources are read for one page; the rest are
// left out.
constexpr int MaxResources = 64;
// Images are decoded at most this large along each side (a page is drawn
// 640 pixels wide).
constexpr int MaxImageSide = 2048;
// PNG pictures are decoded whole first: no larger than Qt's own reading limit
// (256 MB of pixels).
constexpr qint64 MaxPngPixels = 64 * 1024 * 1024;

// Up to `limit` bytes from the start of `path`, when it is a regular file.
// The open cannot block (a FIFO or device named like a page is refused).
std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    const platform::TUniqueFd fd = platform::OpenRegularFile(path);
    if (!fd.Valid())
        return std::nullopt;
    QByteArray bytes;
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        const ssize_t n = platform::ReadSome(
            fd.Get(), chunk, size_t(std::min<qint64>(sizeof chunk, limit - bytes.size())));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

QImage decodeImage(const QByteArray &bytes)
{
    // PNG pictures through the program's own reader, which keeps no text
    // chunk (Qt's plug-in keeps every one, however large).
    if (bytes.startsWith("\x89PNG")) {
        const QImage picture = DecodePng(bytes, MaxPngPixels);
        return picture.width() > MaxImageSide || picture.height() > MaxImageSide
                   ? picture.scaled(MaxImageSide, MaxImageSide, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation)
                   : picture;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isEmpty())
        return {};
    if (size.width() > MaxImageSide || size.height() > MaxImageSide)
        reader.setScaledSize(size.scaled(MaxImageSide, MaxImageSide, Qt::KeepAspectRatio));
    return reader.read();
}

// A document that takes its resources only from regular local files of a
// sane size, each looked up once: no network access, no device or pipe can
// stall the rendering, and a missing image costs one look-up per page.
class LocalDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        const QUrl url = baseUrl().resolved(name);
        auto known = FResolved.constFind(url);
        if (known == FResolved.cend())
            known = FResolved.insert(url, resolve(type, url));
        return *known;
    }

private:
    // Always a valid value: an empty one stands for a resource left out, so the
    // document does not fall back to opening the name itself.
    QVariant resolve(int type, const QUrl &url)
    {
        // A plain array and a flag rather than an optional one: GCC's -O2
        // warns (wrongly) that an optional array may be read uninitialised.
        QByteArray bytes;
        bool have = false;
        if (url.isLocalFile() && FResolved.size() < MaxResources) {
            if (std::optional<QByteArray> read =
                    readRegularFile(url.toLocalFile(), platform::limits::MaxDocumentBytes + 1)) {
                bytes = std::move(*read);
                have = bytes.size() <= platform::limits::MaxDocumentBytes;
            }
        }
        if (type == ImageResource) {
            QImage image = have ? decodeImage(bytes) : QImage();
            if (image.isNull()) {
                image = QImage(1, 1, QImage::Format_ARGB32);
                image.fill(Qt::transparent);
            }
            return image;
        }
        if (type == StyleSheetResource)
            return have ? QString::fromUtf8(bytes) : QString(QLatin1String(""));
        return have ? bytes : QByteArray("");
    }

    QHash<QUrl, QVariant> FResolved;
};

// Collects the tables nested deeper than `maxTables` inside `frame`, outermost
// ones only, as (first, last) positions of their contents.
void findDeepTables(QTextFrame *frame, int depth, int maxTables,
                    std::vector<std::pair<int, int>> &tables)
{
    for (QTextFrame *child : frame->childFrames()) {
        const bool table = qobject_cast<QTextTable *>(child) != nullptr;
        const int childDepth = depth + (table ? 1 : 0);
        if (table && childDepth > maxTables)
            tables.emplace_back(child->firstPosition(), child->lastPosition());
        else
            findDeepTables(child, childDepth, maxTables, tables);
    }
}

// The layout's work doubles with each level of nested tables. The page's
// nesting was limited before parsing; this makes sure of it on the parsed
// document, whose nesting the parser may have decided otherwise: each table
// nested too deep is replaced by its plain text.
void flattenDeepTables(QTextDocument &doc, int maxTables)
{
    std::vector<std::pair<int, int>> tables;
    findDeepTables(doc.rootFrame(), 0, maxTables, tables);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        QTextCursor cursor(&doc);
        cursor.setPosition(it->first - 1);
        cursor.setPosition(it->second + 1, QTextCursor::KeepAnchor);
        const QString text = cursor.selection().toPlainText();
        cursor.removeSelectedText();
        cursor.insertText(text);
    }
}

QString decodePage(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

bool fillDocument(const QString &fileName, QTextDocument &doc)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("eml"), Qt::CaseInsensitive) == 0) {
        const std::optional<MailBody> body = ReadMailBody(fileName);
        if (!body)
            return false;
        const QString text = body->text.left(MaxPageBytes);
        if (body->isHtml)
            doc.setHtml(LimitHtmlNesting(text, NestingLimits));
        else
            doc.setPlainText(text);
        return true;
    }
    const std::optional<QByteArray> page = readRegularFile(fileName, MaxPageBytes);
    if (!page)
        return false;
    doc.setHtml(LimitHtmlNesting(decodePage(*page), NestingLimits));
    return true;
}

} // namespace

bool ExtractHtmlImage(const QString &fileName, QImage &bitmap)
{
    if (bitmap.isNull())
        return false;
    LocalDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath() + QLatin1Char('/')));
    if (!fillDocument(fileName, doc))
        return false;
    flattenDeepTables(doc, NestingLimits.Tables);
    doc.setTextWidth(bitmap.width());
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    doc.drawContents(&painter, QRectF(0, 0, bitmap.width(), bitmap.height()));
    return true;
}

} // namespace imgutils
