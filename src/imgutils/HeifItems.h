#pragma once
// The items of a HEIF file as its boxes state them, read without libheif:
// each item's type, its references to other items, its properties and its
// coded bytes. HeifPicture reads them to learn how many pixels decoding an
// item would make before any decoder runs. A plain value: built from the
// file's bytes on the calling thread, read-only afterwards (any thread).
// Nothing is trusted: every size is checked against the bytes there are,
// and what cannot be read is simply absent. Where a damaged file can be read
// in more than one way, it is read the way libheif 1.15 reads it (the first
// of repeated boxes and entries, field sizes it knows, item data stored in
// the meta box reaching past it), so that what is counted here is what the
// decoder is given.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSize>
#include <optional>

namespace imgutils
{

class THeifItems
{
public:
    // Reads the file's top-level meta box; `file` must outlive the object.
    explicit THeifItems(QByteArrayView file);

    // Whether a meta box with a primary item was found.
    bool Valid() const { return FPrimary != 0; }
    quint32 Primary() const { return FPrimary; }
    // The item's four-character type ("hvc1", "av01", "grid", ...); empty
    // when the item is unknown.
    QByteArray Type(quint32 item) const { return FTypes.value(item); }
    // The items `item` refers to by a reference of `type` ("dimg"), in order,
    // repeats kept (a grid may name one tile many times).
    QList<quint32> References(quint32 item, const char *type) const;
    // The items that refer to `item` by a reference of `type` ("auxl").
    QList<quint32> ReferencedBy(quint32 item, const char *type) const;
    // The payload of the first property box of `type` associated with
    // `item` (after its box header); empty when there is none.
    QByteArrayView Property(quint32 item, const char *type) const;
    // The item's size as its "ispe" property states it; empty when absent.
    QSize StatedSize(quint32 item) const;
    // The item's bytes, from the file or the meta box's idat box; none when
    // they lie outside the file, are stored in a way not read here or add up
    // to more bytes than the file has.
    std::optional<QByteArray> Data(quint32 item) const;

private:
    struct TExtent {
        quint64 Offset;
        quint64 Length;
    };
    struct TLocation {
        int Method = 0;
        QList<TExtent> Extents;
    };
    struct TReference {
        QByteArray Type;
        quint32 From;
        QList<quint32> To;
    };

    void readMeta(QByteArrayView meta);
    void readItemInfo(QByteArrayView iinf);
    void readLocations(QByteArrayView iloc);
    void readReferences(QByteArrayView iref);
    void readProperties(QByteArrayView iprp);
    void readAssociations(QByteArrayView ipma);

    // The bytes an extent stored in the meta box's idat box may reach:
    // libheif bounds such an extent by the whole box's size, header
    // included, from the start of its content, so it may read the first
    // bytes after the box.
    QByteArrayView itemDataWindow() const;

    QByteArrayView FFile;
    // Where the first idat box's content starts in the file, and the size of
    // the whole box; no content when there is no idat box.
    qsizetype FItemDataAt = -1;
    quint64 FItemDataBoxSize = 0;
    quint32 FPrimary = 0;
    QHash<quint32, QByteArray> FTypes;
    QHash<quint32, TLocation> FLocations;
    QList<TReference> FReferences;
    // Property boxes in ipco order: type and payload.
    QList<std::pair<QByteArray, QByteArrayView>> FProperties;
    // Per item, the 1-based indexes of its properties.
    QHash<quint32, QList<int>> FAssociations;
};

} // namespace imgutils
