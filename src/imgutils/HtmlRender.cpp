#include "HtmlRender.h"

#include "MailBody.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace imgutils
{

namespace
{

// Pages larger than this are not rendered; a page never needs more for its
// first screen, and it keeps a huge file from being read whole.
constexpr qint64 MaxPageBytes = 4 * 1024 * 1024;
// Local images and style sheets larger than this are left out.
constexpr qint64 MaxResourceBytes = 32 * 1024 * 1024;

// A document that takes its resources only from regular local files of a sane
// size: no network access, and no device or pipe can stall the rendering.
class LocalDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        Q_UNUSED(type);
        const QUrl url = baseUrl().resolved(name);
        if (!url.isLocalFile())
            return {};
        const QFileInfo info(url.toLocalFile());
        if (!info.isFile() || info.size() > MaxResourceBytes)
            return {};
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
};

bool readPage(const QString &fileName, QString &html)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > MaxPageBytes)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(MaxPageBytes);
    QStringDecoder decoder(QStringDecoder::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    html = decoder.decode(bytes);
    return true;
}

bool fillDocument(const QString &fileName, QTextDocument &doc)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("eml"), Qt::CaseInsensitive) == 0) {
        const std::optional<MailBody> body = ReadMailBody(fileName);
        if (!body)
            return false;
        if (body->isHtml)
            doc.setHtml(body->text);
        else
            doc.setPlainText(body->text);
        return true;
    }
    QString html;
    if (!readPage(fileName, html))
        return false;
    doc.setHtml(html);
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
    doc.setTextWidth(bitmap.width());
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    doc.drawContents(&painter, QRectF(0, 0, bitmap.width(), bitmap.height()));
    return true;
}

} // namespace imgutils
