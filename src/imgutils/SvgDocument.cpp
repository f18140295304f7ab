#include "SvgDocument.h"

#include "platform/core/RegularFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <zlib.h>

namespace imgutils
{

namespace
{

// Drawings larger than these are refused, on disk and once inflated.
constexpr qint64 MaxSvgFileBytes = 16 * 1024 * 1024;
constexpr qsizetype MaxSvgBytes = 64 * 1024 * 1024;

bool isGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// The gzip stream `data` inflated; empty when it is damaged or inflates past
// MaxSvgBytes.
QByteArray gunzip(const QByteArray &data)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK && out.size() <= MaxSvgBytes) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END)
            out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            rc = Z_DATA_ERROR; // the stream ends before its end mark
    }
    inflateEnd(&stream);
    return rc == Z_STREAM_END && out.size() <= MaxSvgBytes ? out : QByteArray();
}

// A reference the renderer would resolve outside the document.
bool leavesDocument(const QXmlStreamAttribute &attribute)
{
    if (attribute.name() != QLatin1String("href"))
        return false;
    const QStringView value = attribute.value().trimmed();
    return !value.startsWith(QLatin1Char('#')) &&
           !value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// The element as written in the source, names and namespace declarations
// verbatim, without the references that leave the document.
void copyElement(const QXmlStreamReader &reader, QXmlStreamWriter &writer)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
        const QString prefix = ns.prefix().toString();
        writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns")
                                               : QStringLiteral("xmlns:") + prefix,
                              ns.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (!leavesDocument(attribute))
            writer.writeAttribute(attribute.qualifiedName().toString(),
                                  attribute.value().toString());
    }
}

} // namespace

QByteArray SelfContainedSvg(const QByteArray &data)
{
    const QByteArray text = isGzip(data) ? gunzip(data) : data;
    if (text.isEmpty() || text.size() > MaxSvgBytes)
        return {};
    QXmlStreamReader reader(text);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty())
                return {};
            break;
        case QXmlStreamReader::EntityReference:
            return {}; // an entity the document does not declare
        case QXmlStreamReader::StartElement:
            copyElement(reader, writer);
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            break; // processing instructions, comments: left out
        }
    }
    if (reader.hasError())
        return {};
    writer.writeEndDocument();
    return out;
}

QByteArray ReadSelfContainedSvg(const QString &fileName)
{
    const std::optional<QByteArray> data = platform::ReadRegularFile(fileName, MaxSvgFileBytes);
    return data ? SelfContainedSvg(*data) : QByteArray();
}

} // namespace imgutils
