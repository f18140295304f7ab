// What THeifItems reads from a damaged HEIF file must be what libheif 1.15
// reads from it: the loader bounds the decoding work by these items, so a
// byte read differently is a picture decoded unbounded. Each file here is
// built box by box and reads one way in libheif (checked with its own tools)
// and another way by a plain reading of the format.
#include "imgutils/HeifItems.h"

#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace imgutils;

namespace
{

QByteArray be(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(value >> (8 * i)));
    return out;
}

QByteArray box(const char *type, const QByteArray &payload)
{
    return be(quint64(8 + payload.size()), 4) + type + payload;
}

QByteArray fullBox(const char *type, int version, const QByteArray &payload)
{
    return box(type, be(quint64(version) << 24, 4) + payload);
}

// An item info entry of version 2 (which names the item's type) or 1.
QByteArray infe(int version, quint32 id, const char *type)
{
    QByteArray payload = be(id, 2) + be(0, 2);
    if (version >= 2)
        payload += QByteArray(type) + '\0';
    else
        payload += QByteArray(3, '\0'); // name, content type, encoding
    return fullBox("infe", version, payload);
}

QByteArray iinf(const QList<QByteArray> &entries)
{
    return fullBox("iinf", 0, be(quint64(entries.size()), 2) + entries.join());
}

// A grid's data: version, flags, one row and one column, the canvas.
QByteArray gridData(int width, int height)
{
    return QByteArray(2, '\0') + QByteArray(2, '\0') + be(quint64(width), 2) +
           be(quint64(height), 2);
}

QByteArray meta(const QByteArray &children)
{
    return fullBox("meta", 0, children);
}

const QByteArray Pitm5 = fullBox("pitm", 0, be(5, 2));

} // namespace

// Of repeated boxes and entries the first counts: the first meta box, the
// first idat and iloc box in it, the first info and location entry of an
// item. An info entry older than version 2 gives its item no type.
TEST(HeifItemsTest, TheFirstOfRepeatedBoxesAndEntriesCounts)
{
    // iloc version 1, 4-byte offsets, lengths and base offsets: item 5 in
    // the idat box, then again at another place; item 7 in the file.
    auto entry = [](quint32 id, int method, quint32 offset, quint32 length) {
        return be(id, 2) + be(quint64(method), 2) + be(0, 2) + be(0, 4) + be(1, 2) + be(offset, 4) +
               be(length, 4);
    };
    const QByteArray iloc = fullBox("iloc", 1,
                                    be(0x4440, 2) + be(3, 2) + entry(5, 1, 0, 8) +
                                        entry(5, 1, 8, 8) + entry(7, 0, 0, 4));
    const QByteArray otherIloc = fullBox("iloc", 1, be(0x4440, 2) + be(1, 2) + entry(6, 0, 0, 4));
    const QByteArray file =
        box("ftyp", "heic" + be(0, 4)) +
        meta(Pitm5 +
             iinf({infe(2, 5, "grid"), infe(2, 5, "hvc1"), infe(1, 7, ""), infe(2, 7, "hvc1")}) +
             box("idat", gridData(120, 100) + gridData(6144, 13824)) +
             box("idat", gridData(4096, 4096)) + iloc + otherIloc) +
        meta(fullBox("pitm", 0, be(9, 2)));

    const THeifItems items{QByteArrayView(file)};
    ASSERT_TRUE(items.Valid());
    EXPECT_EQ(items.Primary(), 5u);
    EXPECT_EQ(items.Type(5), "grid");
    EXPECT_EQ(items.Type(7), "");
    EXPECT_EQ(items.Data(5), gridData(120, 100));
    EXPECT_EQ(items.Data(7), file.left(4));
    EXPECT_FALSE(items.Data(6).has_value());

    // A second meta box is not read, even when the first has no primary item.
    const QByteArray later = box("ftyp", "heic" + be(0, 4)) + meta(iinf({infe(2, 5, "hvc1")})) +
                             meta(Pitm5 + iinf({infe(2, 5, "hvc1")}));
    EXPECT_FALSE(THeifItems(QByteArrayView(later)).Valid());
}

// An extent in the idat box may reach as far past its content as the box's
// header is long; one that reaches further is skipped, not fatal; a length of
// 0 reads nothing. Field sizes other than 4 and 8 read no bytes, and a
// version 1 location box has no extent indexes, whatever its sizes say.
TEST(HeifItemsTest, ExtentsAndFieldsAreReadAsTheDecoderReadsThem)
{
    // The grid data starts one byte into the idat box and takes its last
    // byte from the first byte of the next box (an iloc box, its size's top
    // byte being 0): the canvas is 6144 x 13824, not what the content holds.
    const QByteArray canvas = gridData(6144, 13824);
    const QByteArray idat = box("idat", '\x7f' + canvas.left(7));
    // Version 1 whose index size says 4: no index is read. Base offsets of 4
    // bytes; item 5 first has an extent far outside the box, then the one
    // past its content; item 6 has an extent of length 0.
    const QByteArray iloc =
        fullBox("iloc", 1,
                be(0x4444, 2) + be(2, 2) + be(5, 2) + be(1, 2) + be(0, 2) + be(1, 4) + be(2, 2) +
                    be(1000, 4) + be(8, 4) + be(0, 4) + be(8, 4) + be(6, 2) + be(1, 2) + be(0, 2) +
                    be(0, 4) + be(1, 2) + be(0, 4) + be(0, 4));
    const QByteArray file =
        box("ftyp", "heic" + be(0, 4)) +
        meta(Pitm5 + iinf({infe(2, 5, "grid"), infe(2, 6, "hvc1")}) + idat + iloc);
    const THeifItems items{QByteArrayView(file)};
    ASSERT_TRUE(items.Valid());
    EXPECT_EQ(items.Data(5), canvas);
    EXPECT_EQ(items.Data(6), QByteArray());

    // Version 0 whose base offset size is 2: the entry has no base field.
    const QByteArray coded("coded bytes");
    const auto layout = [&coded](qsizetype codedAt) {
        const QByteArray iloc0 =
            fullBox("iloc", 0,
                    be(0x4420, 2) + be(1, 2) + be(5, 2) + be(0, 2) + be(1, 2) +
                        be(quint64(codedAt), 4) + be(quint64(coded.size()), 4));
        return box("ftyp", "heic" + be(0, 4)) + meta(Pitm5 + iinf({infe(2, 5, "hvc1")}) + iloc0);
    };
    const QByteArray head = layout(0);
    const QByteArray second = layout(head.size()) + coded;
    const THeifItems items0{QByteArrayView(second)};
    EXPECT_EQ(items0.Data(5), coded);
}
