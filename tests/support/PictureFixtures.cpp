/*
 * Builds picture files in memory: JPEG, JPEG with an EXIF orientation, DNG with or without a
 * preview, and JPEG XL. The DNG files are laid out by hand: entries become IFDs, and each part's
 * file offset follows from the sizes of the parts before it. Qt and libjxl encode the other
 * pictures, and a failed encoding gives an empty array.
 */
#include "PictureFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <memory>
#include <vector>
#if __has_include(<jxl/encode.h>)
#include <jxl/encode.h>
// Set only where the libjxl header is found; otherwise jxlBytes returns an empty array for every
// picture.
#define PICTURE_FIXTURES_JXL 1
#endif

namespace testsupport
{

namespace
{

// `count` is the number of values, not of bytes: three SHORTs have count 3 and 6 bytes of data,
// already little-endian.
struct TiffEntry {
    quint16 tag;
    quint16 type; // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG
    quint32 count;
    QByteArray data;
};

// An entry of little-endian numbers of type T (LONG or SHORT).
template <typename T> TiffEntry numbers(quint16 tag, std::initializer_list<T> values)
{
    TiffEntry e{tag, sizeof(T) == 4 ? quint16(4) : quint16(3), quint32(values.size()), {}};
    for (T v : values) {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        e.data.append(b, sizeof(T));
    }
    return e;
}

TiffEntry longs(quint16 tag, std::initializer_list<quint32> values)
{
    return numbers<quint32>(tag, values);
}

TiffEntry shorts(quint16 tag, std::initializer_list<quint16> values)
{
    return numbers<quint16>(tag, values);
}

// The count is the byte count, so this suits one-byte types only. ASCII data must bring its
// closing zero, as QByteArray("Maker", 6) does.
TiffEntry byteEntry(quint16 tag, quint16 type, const QByteArray &data)
{
    return {tag, type, quint32(data.size()), data};
}

// One IFD placed at `at`, its values that do not fit an entry right after it.
// Its length does not depend on the offsets the entries hold.
QByteArray tiffIfd(std::vector<TiffEntry> entries, quint32 at)
{
    // TIFF wants the tags in ascending order, while callers may append them in any order.
    std::sort(entries.begin(), entries.end(),
              [](const TiffEntry &a, const TiffEntry &b) { return a.tag < b.tag; });
    QByteArray out(2, '\0');
    qToLittleEndian<quint16>(quint16(entries.size()), out.data());
    QByteArray extra;
    // Two bytes of entry count, 12 per entry and 4 for the next IFD's offset come first. With 15
    // entries at offset 8 the values start at 8 + 2 + 180 + 4 = 194.
    const quint32 dataAt = at + 2 + 12 * quint32(entries.size()) + 4;
    for (const TiffEntry &e : entries) {
        QByteArray field(12, '\0');
        qToLittleEndian(e.tag, field.data());
        qToLittleEndian(e.type, field.data() + 2);
        qToLittleEndian(e.count, field.data() + 4);
        // Up to 4 bytes are stored in the entry itself, from the left, the rest staying zero.
        // Longer data goes to `extra`, and the entry holds its offset from the start of the file.
        if (e.data.size() <= 4) {
            field.replace(8, int(e.data.size()), e.data);
        } else {
            qToLittleEndian<quint32>(dataAt + quint32(extra.size()), field.data() + 8);
            extra += e.data;
            // The padding keeps the next value at an even offset; the entry's count leaves it out.
            if (e.data.size() % 2 != 0)
                extra += '\0';
        }
        out += field;
    }
    // The zero offset ends the IFD chain, so another IFD can be reached only through an entry that
    // points to it.
    return out + QByteArray(4, '\0') + extra;
}

} // namespace

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    return writer.write(image) ? bytes : QByteArray();
}

// Puts an EXIF segment right after the two-byte start marker and leaves all other bytes as they
// were. The input must begin with that marker, as this is not checked.
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    QByteArray entry(2 + 12 + 4, '\0');
    qToLittleEndian<quint16>(1, entry.data());
    qToLittleEndian<quint16>(0x0112, entry.data() + 2);
    qToLittleEndian<quint16>(3, entry.data() + 4);
    qToLittleEndian<quint32>(1, entry.data() + 6);
    qToLittleEndian<quint16>(orientation, entry.data() + 10);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff + entry;
    QByteArray segment("\xff\xe1", 2);
    // The length counts its own two bytes but not the marker, and is big-endian although the TIFF
    // data inside is little-endian. Here the body is 6 + 8 + 18 = 32 bytes, so 34 is written.
    segment.append(char((body.size() + 2) >> 8));
    segment.append(char((body.size() + 2) & 0xff));
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

// Without preview data the first IFD describes the raw picture; with it, the first IFD describes
// the preview and points to a second one for the raw picture. The stated size is written as given
// and not compared with the data.
QByteArray dng(const DngPreview &preview)
{
    const quint32 rw = 96, rh = 64;
    QByteArray raw;
    for (quint32 y = 0; y < rh; ++y)
        for (quint32 x = 0; x < rw; ++x)
            raw.append(char((x + y) % 256));
    // Only this copy is padded, so that the raw data starts at an even distance behind it. The
    // length entry keeps the true size: 1001 bytes are stated as 1001 but take up 1002.
    QByteArray data = preview.data;
    if (data.size() % 2 != 0)
        data.append('\0');
    // `main` adds the four entries that mainIfd holds in the other layout, for when this IFD is
    // the file's first.
    auto rawIfd = [&](quint32 rawAt, bool main) {
        std::vector<TiffEntry> e = {
            longs(254, {0}),       longs(256, {rw}),
            longs(257, {rh}),      shorts(258, {8}),
            shorts(259, {1}),      shorts(262, {32803}),
            longs(273, {rawAt}),   shorts(277, {1}),
            longs(278, {rh}),      longs(279, {quint32(raw.size())}),
            shorts(33421, {2, 2}), byteEntry(33422, 1, QByteArray("\0\1\1\2", 4))};
        if (main) {
            e.push_back(byteEntry(50706, 1, QByteArray("\1\4\0\0", 4)));
            e.push_back(byteEntry(271, 2, QByteArray("Maker", 6)));
            e.push_back(byteEntry(272, 2, QByteArray("Model", 6)));
            e.push_back(shorts(274, {preview.orientation}));
        }
        return e;
    };
    auto mainIfd = [&](quint32 subAt, quint32 dataAt) {
        return std::vector<TiffEntry>{longs(254, {1}),
                                      longs(256, {quint32(preview.stated.width())}),
                                      longs(257, {quint32(preview.stated.height())}),
                                      shorts(258, {8, 8, 8}),
                                      shorts(259, {quint16(preview.jpeg ? 7 : 1)}),
                                      shorts(262, {quint16(preview.jpeg ? 6 : 2)}),
                                      byteEntry(271, 2, QByteArray("Maker", 6)),
                                      byteEntry(272, 2, QByteArray("Model", 6)),
                                      longs(273, {dataAt}),
                                      shorts(274, {preview.orientation}),
                                      shorts(277, {3}),
                                      longs(278, {quint32(preview.stated.height())}),
                                      longs(279, {quint32(preview.data.size())}),
                                      longs(330, {subAt}),
                                      byteEntry(50706, 1, QByteArray("\1\4\0\0", 4))};
    };
    QByteArray out("II*\0\x08\0\0\0", 8);
    if (data.isEmpty()) {
        // The first call, with offset 0, only measures the IFD: 210 bytes here, so the raw data
        // starts at 218.
        const quint32 rawAt = 8 + quint32(tiffIfd(rawIfd(0, true), 8).size());
        return out + tiffIfd(rawIfd(rawAt, true), 8) + raw;
    }
    // Offsets are found front to back, measuring with zeros in their place: the first IFD takes
    // 204 bytes, so the second starts at 212, and its 150 bytes put the preview at 362. The parts
    // must be joined in this same order below.
    const quint32 subAt = 8 + quint32(tiffIfd(mainIfd(0, 0), 8).size());
    const quint32 dataAt = subAt + quint32(tiffIfd(rawIfd(0, false), subAt).size());
    const quint32 rawAt = dataAt + quint32(data.size());
    return out + tiffIfd(mainIfd(subAt, dataAt), 8) + tiffIfd(rawIfd(rawAt, false), subAt) + data +
           raw;
}

// The orientation goes into the header only; the pixels are stored unturned.
QByteArray jxlBytes(const QImage &image, int orientation)
{
#ifdef PICTURE_FIXTURES_JXL
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const bool alpha = image.hasAlphaChannel();
    std::unique_ptr<JxlEncoder, void (*)(JxlEncoder *)> encoder(JxlEncoderCreate(nullptr),
                                                                JxlEncoderDestroy);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(rgba.width());
    info.ysize = uint32_t(rgba.height());
    info.bits_per_sample = 8;
    // Lossless coding below needs this, as the encoder otherwise converts the colours to its own
    // space.
    info.uses_original_profile = JXL_TRUE;
    info.orientation = JxlOrientation(orientation);
    // Both alpha fields must agree with the 3 or 4 channels of the pixel format below.
    info.alpha_bits = alpha ? 8 : 0;
    info.num_extra_channels = alpha ? 1 : 0;
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    // In the container (boxes around the codestream), so that even a tiny
    // picture's first 30 bytes end inside its header.
    if (JxlEncoderUseContainer(encoder.get(), JXL_TRUE) != JXL_ENC_SUCCESS ||
        JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS ||
        JxlEncoderSetColorEncoding(encoder.get(), &colour) != JXL_ENC_SUCCESS)
        return {};
    JxlEncoderFrameSettings *settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    const JxlPixelFormat format = {uint32_t(alpha ? 4 : 3), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    // Rows are packed without padding, and the fourth byte of each pixel is dropped when there is
    // no alpha: an opaque 2 x 2 picture gives 12 bytes.
    QByteArray pixels;
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x)
            pixels.append(reinterpret_cast<const char *>(rgba.constScanLine(y)) + x * 4,
                          alpha ? 4 : 3);
    if (JxlEncoderSetFrameLossless(settings, JXL_TRUE) != JXL_ENC_SUCCESS ||
        JxlEncoderAddImageFrame(settings, &format, pixels.constData(), size_t(pixels.size())) !=
            JXL_ENC_SUCCESS)
        return {};
    // Tells the encoder that no more frames follow, which it must know to finish the file.
    JxlEncoderCloseInput(encoder.get());
    QByteArray out(4096, '\0');
    size_t used = 0;
    for (;;) {
        // Worked out anew each round, because the resize below may move the buffer; `used` keeps
        // the place.
        uint8_t *next = reinterpret_cast<uint8_t *>(out.data()) + used;
        size_t room = size_t(out.size()) - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &room);
        used = size_t(next - reinterpret_cast<uint8_t *>(out.data()));
        if (status == JXL_ENC_SUCCESS)
            return out.left(qsizetype(used));
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return {};
        out.resize(out.size() * 2);
    }
#else
    Q_UNUSED(image);
    Q_UNUSED(orientation);
    return {};
#endif
}

} // namespace testsupport
