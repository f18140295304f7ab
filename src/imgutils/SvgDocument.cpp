#include "SvgDocument.h"

#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>
#include <zlib.h>

namespace imgutils
{

namespace
{

// The renderer draws every element once for each <use> that reaches it, and
// walks nested elements by recursion: drawings that would ask for more
// elements than this, or nest deeper (counting each <use> as one more
// level), are refused before the renderer sees them. Real drawings, maps
// and charts included, stay far below both.
constexpr qint64 MaxDrawnElements = 200000;
constexpr int MaxDepth = 256;

// The elements of a document and the <use> references between them, and the
// work the renderer would do for them.
class TElementTree
{
public:
    // Opens an element inside the one open now; false past MaxDepth.
    bool Open(const QXmlStreamReader &reader)
    {
        if (FOpen.size() >= MaxDepth)
            return false;
        const int index = int(FNodes.size());
        FNodes.push_back({});
        if (!FOpen.isEmpty())
            FNodes[FOpen.last()].children.push_back(index);
        FOpen.push_back(index);
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (attribute.name() == QLatin1String("id"))
                FIds.insert(attribute.value().toString(), index);
            else if (attribute.name() == QLatin1String("href") &&
                     reader.name() == QLatin1String("use") &&
                     attribute.value().trimmed().startsWith(QLatin1Char('#')))
                FNodes[index].use = attribute.value().trimmed().sliced(1).toString();
        }
        return true;
    }
    void Close()
    {
        if (!FOpen.isEmpty())
            FOpen.pop_back();
    }

    // Whether drawing the document stays within MaxDrawnElements and
    // MaxDepth; a <use> that reaches itself is refused too.
    bool WithinBounds()
    {
        FState.assign(FNodes.size(), Unseen);
        FDrawn.assign(FNodes.size(), 0);
        FHeight.assign(FNodes.size(), 0);
        return FNodes.empty() || drawn(0, 1) <= MaxDrawnElements;
    }

private:
    enum { Unseen, Counting, Done };
    struct TNode {
        std::vector<int> children;
        QString use; // the id a <use> refers to
    };

    // The elements drawn for node `index` at nesting level `depth`, with
    // everything it holds or refers to; more than MaxDrawnElements when past
    // either bound. Each node is counted once and remembered, so the count
    // costs one step per element and reference however many draws it finds.
    qint64 drawn(int index, int depth)
    {
        constexpr qint64 Refused = MaxDrawnElements + 1;
        if (depth > MaxDepth || FState[size_t(index)] == Counting)
            return Refused;
        if (FState[size_t(index)] == Done)
            return depth + FHeight[size_t(index)] - 1 > MaxDepth ? Refused : FDrawn[size_t(index)];
        FState[size_t(index)] = Counting;
        const TNode &node = FNodes[size_t(index)];
        qint64 total = 1;
        int height = 1;
        auto add = [&](int inner) {
            total = std::min(Refused, total + drawn(inner, depth + 1));
            height = std::max(height, 1 + FHeight[size_t(inner)]);
        };
        for (const int child : node.children)
            add(child);
        if (!node.use.isEmpty()) {
            const auto target = FIds.constFind(node.use);
            if (target != FIds.cend())
                add(target.value());
        }
        FState[size_t(index)] = Done;
        FDrawn[size_t(index)] = total;
        FHeight[size_t(index)] = height;
        return total;
    }

    std::vector<TNode> FNodes;
    QList<int> FOpen;
    QHash<QString, int> FIds;
    std::vector<int> FState;
    std::vector<qint64> FDrawn;
    std::vector<int> FHeight; // levels from the node down, <use> counted
};

bool isGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// The gzip stream `data` inflated; empty when it is damaged or inflates past
// platform::limits::MaxExpandedDocumentBytes.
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
    while (rc == Z_OK && out.size() <= platform::limits::MaxExpandedDocumentBytes) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END)
            out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            rc = Z_DATA_ERROR; // the stream ends before its end mark
    }
    inflateEnd(&stream);
    return rc == Z_STREAM_END && out.size() <= platform::limits::MaxExpandedDocumentBytes
               ? out
               : QByteArray();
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
    if (text.isEmpty() || text.size() > platform::limits::MaxExpandedDocumentBytes)
        return {};
    QXmlStreamReader reader(text);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    TElementTree tree;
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
            if (!tree.Open(reader))
                return {};
            copyElement(reader, writer);
            break;
        case QXmlStreamReader::EndElement:
            tree.Close();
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
    if (reader.hasError() || !tree.WithinBounds())
        return {};
    writer.writeEndDocument();
    return out;
}

QByteArray ReadSelfContainedSvg(const QString &fileName)
{
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(fileName, platform::limits::MaxDocumentBytes);
    return data ? SelfContainedSvg(*data) : QByteArray();
}

} // namespace imgutils
