#include "HeifItems.h"

#include <algorithm>
#include <functional>

namespace imgutils
{

namespace
{

// Reads big-endian fields from a byte range; a read past its end sets `failed`
// and gives 0, so a short box reads as zeros and is then ignored.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes) : FBytes(bytes) {}

    bool Failed() const { return FFailed; }
    qsizetype Left() const { return FFailed ? 0 : FBytes.size() - FAt; }
    QByteArrayView Rest() const { return FBytes.sliced(FAt); }

    quint64 Read(int bytes)
    {
        if (bytes < 0 || bytes > 8 || Left() < bytes) {
            FFailed = true;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | quint8(FBytes[FAt++]);
        return value;
    }
    QByteArray Type() { return Take(4).toByteArray(); }
    QByteArrayView Take(qsizetype bytes)
    {
        if (bytes < 0 || Left() < bytes) {
            FFailed = true;
            return {};
        }
        const QByteArrayView part = FBytes.sliced(FAt, bytes);
        FAt += bytes;
        return part;
    }

private:
    QByteArrayView FBytes;
    qsizetype FAt = 0;
    bool FFailed = false;
};

// Calls `visit(type, payload, box)` for each box in `bytes`, in order, `box`
// being the whole box with its header; stops at the first box whose size
// does not fit.
void forEachBox(
    QByteArrayView bytes,
    const std::function<void(const QByteArray &, QByteArrayView, QByteArrayView)> &visit)
{
    ByteReader reader(bytes);
    while (reader.Left() >= 8) {
        const qsizetype start = bytes.size() - reader.Left();
        quint64 size = reader.Read(4);
        const QByteArray type = reader.Type();
        qsizetype header = 8;
        if (size == 1) {
            size = reader.Read(8);
            header = 16;
        } else if (size == 0) {
            size = quint64(bytes.size() - start);
        }
        if (reader.Failed() || size < quint64(header) || size > quint64(bytes.size() - start))
            return;
        visit(type, bytes.sliced(start + header, qsizetype(size) - header),
              bytes.sliced(start, qsizetype(size)));
        reader.Take(qsizetype(size) - header);
    }
}

// Reads a field of `bytes` bytes as libheif 1.15 reads the fields of an iloc
// box: only 4- and 8-byte fields are read, any other size reads nothing and
// stands for 0.
quint64 readLocationField(ByteReader &reader, int bytes)
{
    return bytes == 4 || bytes == 8 ? reader.Read(bytes) : 0;
}

} // namespace

THeifItems::THeifItems(QByteArrayView file) : FFile(file)
{
    // libheif reads the first meta box only, and of each box inside it the
    // first of its type.
    bool metaSeen = false;
    forEachBox(file,
               [this, &metaSeen](const QByteArray &type, QByteArrayView payload, QByteArrayView) {
                   // The meta box is a full box: version and flags come first.
                   if (type == "meta" && !metaSeen) {
                       metaSeen = true;
                       if (payload.size() >= 4)
                           readMeta(payload.sliced(4));
                   }
               });
    if (!FTypes.contains(FPrimary))
        FPrimary = 0;
}

void THeifItems::readMeta(QByteArrayView meta)
{
    QList<QByteArray> seen;
    forEachBox(meta,
               [this, &seen](const QByteArray &type, QByteArrayView payload, QByteArrayView box) {
                   if (seen.contains(type))
                       return;
                   seen.append(type);
                   ByteReader reader(payload);
                   if (type == "pitm") {
                       const quint64 version = reader.Read(4) >> 24;
                       FPrimary = quint32(reader.Read(version == 0 ? 2 : 4));
                   } else if (type == "iinf") {
                       readItemInfo(payload);
                   } else if (type == "iloc") {
                       readLocations(payload);
                   } else if (type == "iref") {
                       readReferences(payload);
                   } else if (type == "iprp") {
                       readProperties(payload);
                   } else if (type == "idat") {
                       FItemDataAt = payload.constData() - FFile.constData();
                       FItemDataBoxSize = quint64(box.size());
                   }
               });
}

void THeifItems::readItemInfo(QByteArrayView iinf)
{
    ByteReader reader(iinf);
    const quint64 version = reader.Read(4) >> 24;
    reader.Read(version == 0 ? 2 : 4);
    if (reader.Failed())
        return;
    forEachBox(reader.Rest(),
               [this](const QByteArray &type, QByteArrayView payload, QByteArrayView) {
                   if (type != "infe")
                       return;
                   ByteReader entry(payload);
                   const quint64 infeVersion = entry.Read(4) >> 24;
                   const auto id = quint32(entry.Read(infeVersion <= 2 ? 2 : 4));
                   entry.Read(2); // protection index
                   // Only versions 2 and 3 name the item's type; an item of an older
                   // entry has none. Of two entries of one item, the first counts.
                   const QByteArray itemType = infeVersion >= 2 ? entry.Type() : QByteArray();
                   if (!entry.Failed() && !FTypes.contains(id))
                       FTypes.insert(id, itemType);
               });
}

void THeifItems::readLocations(QByteArrayView iloc)
{
    ByteReader reader(iloc);
    const quint64 version = reader.Read(4) >> 24;
    const quint64 sizes = reader.Read(2);
    const int offsetSize = int(sizes >> 12);
    const int lengthSize = int(sizes >> 8 & 15);
    const int baseSize = int(sizes >> 4 & 15);
    // libheif 1.15 reads extent indexes in version 2 only.
    const int indexSize = version >= 2 ? int(sizes & 15) : 0;
    const quint64 count = reader.Read(version < 2 ? 2 : 4);
    for (quint64 i = 0; i < count && !reader.Failed(); ++i) {
        const auto id = quint32(reader.Read(version < 2 ? 2 : 4));
        TLocation location;
        if (version >= 1)
            location.Method = int(reader.Read(2) & 15);
        reader.Read(2); // data reference index
        const quint64 base = readLocationField(reader, baseSize);
        const quint64 extents = reader.Read(2);
        for (quint64 e = 0; e < extents && !reader.Failed(); ++e) {
            readLocationField(reader, indexSize);
            const quint64 offset = readLocationField(reader, offsetSize);
            const quint64 length = readLocationField(reader, lengthSize);
            // Offsets past any file are kept as they are: Data() refuses them.
            location.Extents.append({base + offset < base ? ~quint64(0) : base + offset, length});
        }
        // Of two entries of one item, the first counts.
        if (!reader.Failed() && !FLocations.contains(id))
            FLocations.insert(id, location);
    }
}

void THeifItems::readReferences(QByteArrayView iref)
{
    ByteReader reader(iref);
    const quint64 version = reader.Read(4) >> 24;
    const int idSize = version == 0 ? 2 : 4;
    // Read field after field as libheif 1.15 reads them: the size in each
    // reference's box header is not used, so a wrong one changes nothing.
    while (reader.Left() >= 8) {
        const quint64 size = reader.Read(4);
        TReference reference{reader.Type(), 0, {}};
        if (size == 1)
            reader.Read(8);
        if (reference.Type == "uuid")
            reader.Take(16);
        reference.From = quint32(reader.Read(idSize));
        const quint64 count = reader.Read(2);
        for (quint64 i = 0; i < count && !reader.Failed(); ++i) {
            const auto to = quint32(reader.Read(idSize));
            if (!reader.Failed())
                reference.To.append(to);
        }
        if (reader.Failed())
            return;
        FReferences.append(reference);
    }
}

void THeifItems::readProperties(QByteArrayView iprp)
{
    bool ipcoSeen = false;
    forEachBox(iprp,
               [this, &ipcoSeen](const QByteArray &type, QByteArrayView payload, QByteArrayView) {
                   if (type == "ipco" && !ipcoSeen) {
                       ipcoSeen = true;
                       forEachBox(payload, [this](const QByteArray &property,
                                                  QByteArrayView content, QByteArrayView) {
                           FProperties.append({property, content});
                       });
                   } else if (type == "ipma") {
                       readAssociations(payload);
                   }
               });
}

void THeifItems::readAssociations(QByteArrayView ipma)
{
    ByteReader reader(ipma);
    const quint64 head = reader.Read(4);
    const quint64 version = head >> 24;
    const bool wideIndex = (head & 1) != 0;
    const quint64 count = reader.Read(4);
    for (quint64 i = 0; i < count && !reader.Failed(); ++i) {
        const auto id = quint32(reader.Read(version < 1 ? 2 : 4));
        const quint64 associations = reader.Read(1);
        QList<int> &indexes = FAssociations[id];
        for (quint64 a = 0; a < associations && !reader.Failed(); ++a) {
            const quint64 value = reader.Read(wideIndex ? 2 : 1);
            indexes.append(int(value & (wideIndex ? 0x7fff : 0x7f)));
        }
    }
}

QList<quint32> THeifItems::References(quint32 item, const char *type) const
{
    QList<quint32> to;
    for (const TReference &reference : FReferences)
        if (reference.From == item && reference.Type == type)
            to += reference.To;
    return to;
}

QList<quint32> THeifItems::ReferencedBy(quint32 item, const char *type) const
{
    QList<quint32> from;
    for (const TReference &reference : FReferences)
        if (reference.Type == type && reference.To.contains(item) && !from.contains(reference.From))
            from.append(reference.From);
    return from;
}

QByteArrayView THeifItems::Property(quint32 item, const char *type) const
{
    for (int index : FAssociations.value(item))
        if (index >= 1 && index <= FProperties.size() && FProperties[index - 1].first == type)
            return FProperties[index - 1].second;
    return {};
}

QSize THeifItems::StatedSize(quint32 item) const
{
    ByteReader reader(Property(item, "ispe"));
    reader.Read(4); // version and flags
    const quint64 width = reader.Read(4);
    const quint64 height = reader.Read(4);
    if (reader.Failed() || width == 0 || height == 0 || width > 1u << 30 || height > 1u << 30)
        return {};
    return {int(width), int(height)};
}

QByteArrayView THeifItems::itemDataWindow() const
{
    if (FItemDataAt < 0)
        return {};
    const auto reach = qsizetype(std::min(FItemDataBoxSize, quint64(FFile.size() - FItemDataAt)));
    return FFile.sliced(FItemDataAt, reach);
}

std::optional<QByteArray> THeifItems::Data(quint32 item) const
{
    const auto found = FLocations.constFind(item);
    if (found == FLocations.constEnd() || found->Method > 1)
        return std::nullopt;
    const bool inFile = found->Method == 0;
    const QByteArrayView source = inFile ? FFile : itemDataWindow();
    const auto size = quint64(source.size());
    QByteArray data;
    for (const TExtent &extent : found->Extents) {
        // As libheif 1.15 reads them: a length of 0 reads nothing; an extent
        // outside the file fails the whole item, one outside the idat box is
        // skipped.
        if (extent.Offset > size || extent.Length > size - extent.Offset) {
            if (inFile)
                return std::nullopt;
            continue;
        }
        if (quint64(data.size()) + extent.Length > quint64(FFile.size()))
            return std::nullopt;
        data += source.sliced(qsizetype(extent.Offset), qsizetype(extent.Length));
    }
    return data;
}

} // namespace imgutils
