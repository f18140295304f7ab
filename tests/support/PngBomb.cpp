/*
 * Builds PNG files in memory for the tests and measures how much memory a piece of work takes.
 * Both public builders start from plainPng, where libpng writes a small picture into a byte array
 * through a callback. pngTextBomb then splices hand-made chunks into the finished file, while
 * pngWithSideChunks hands its metadata to libpng. peakGrowth is independent of them and relies on
 * Linux's /proc files.
 */
#include "PngBomb.h"

#include <QFile>
#include <QRegularExpression>
#include <csetjmp>
#include <png.h>
#include <vector>

namespace testsupport
{

namespace
{

// Bitwise CRC-32 as PNG chunks need it: the register starts as all ones and is inverted at the
// end. Subtracting the low bit from zero gives a mask of all ones or all zeros, which applies the
// polynomial without a branch.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The length counts the data alone, but the checksum covers type and data. Five bytes of data
// therefore make a chunk of 4 + 4 + 5 + 4 = 17 bytes.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32Of(body));
}

void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Passing null instead would select libpng's default flush, which treats the I/O pointer as a
// FILE.
void flushNothing(png_structp) {}

// An RGB display profile of `size` bytes whose one private tag holds
// pseudo-random bytes: libpng checks the header and the tag table only.
QByteArray iccProfile(int size)
{
    // `size` must be at least 144: a 128-byte header, a 4-byte tag count and one 12-byte tag
    // entry.
    QByteArray profile(size, '\0');
    auto put = [&profile](int at, const QByteArray &bytes) { profile.replace(at, 4, bytes); };
    put(0, bigEndian(quint32(size)));
    put(8, bigEndian(0x02100000));
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    // The D50 white point of the connection space.
    put(68, bigEndian(0x0000f6d6));
    put(72, bigEndian(0x00010000));
    put(76, bigEndian(0x0000d32d));
    put(128, bigEndian(1));
    put(132, "vTst");
    put(136, bigEndian(144));
    put(140, bigEndian(quint32(size - 144)));
    // The fixed seed gives the same bytes on every run. The top byte is used because the low bits
    // of such a generator repeat after short cycles.
    quint32 seed = 77;
    for (int i = 144; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        profile[i] = char(seed >> 24);
    }
    return profile;
}

QByteArray plainPng(bool interlaced, const QList<TPngTextKey> &keys, int profileBytes = 0)
{
    constexpr int W = 64, H = 48;
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_text> text(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Zeroing leaves the language fields null, which libpng takes as empty for iTXt. The
        // pointers set below borrow from `keys`.
        text[size_t(i)] = {};
        text[size_t(i)].compression = keys[i].compression;
        text[size_t(i)].key = const_cast<char *>(keys[i].key.constData());
        text[size_t(i)].text = const_cast<char *>(keys[i].value.constData());
        (keys[i].compression >= PNG_ITXT_COMPRESSION_NONE ? text[size_t(i)].itxt_length
                                                          : text[size_t(i)].text_length) =
            size_t(keys[i].value.size());
    }
    const QByteArray profile = profileBytes > 0 ? iccProfile(profileBytes) : QByteArray();
    std::vector<png_byte> row(W * 3);
    // libpng reports errors by jumping back here, which runs no destructors, so the objects that
    // own memory are created before this point. After an error the partial output is dropped, and
    // both paths reach the destroy call.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, appendBytes, flushNothing);
        png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!profile.isEmpty())
            png_set_iCCP(png, info, "Display", PNG_COMPRESSION_TYPE_BASE,
                         reinterpret_cast<png_const_bytep>(profile.constData()),
                         png_uint_32(profile.size()));
        if (!text.empty())
            png_set_text(png, info, text.data(), int(text.size()));
        png_write_info(png, info);
        // Gives 7 passes for Adam7 and 1 otherwise. The full rows must be supplied in every pass;
        // libpng picks the pixels that belong to it.
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so neither gradient
                    // wraps.
                    row[size_t(x * 3)] = png_byte(x * 4);
                    row[size_t(x * 3 + 1)] = png_byte(y * 5);
                    row[size_t(x * 3 + 2)] = 128;
                }
                png_write_row(png, row.data());
            }
        png_write_end(png, nullptr);
    } else {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Takes the number from a line such as "VmRSS:   5120 kB", giving 5120, or -1 when the file or the
// field is missing. The multiline option lets the pattern match at the start of any line.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

QByteArray pngTextBomb(bool interlaced, int chunks, int unpacked,
                       const QList<QPair<QByteArray, QByteArray>> &keys)
{
    QList<TPngTextKey> plainKeys;
    for (const auto &[key, value] : keys)
        plainKeys.append({key, value, PNG_TEXT_COMPRESSION_NONE});
    QByteArray png = plainPng(interlaced, plainKeys);
    // zlib's stream is qCompress's output past its 4-byte length.
    const QByteArray text =
        QByteArray("Comment") + '\0' + '\0' + qCompress(QByteArray(unpacked, 'a'), 9).mid(4);
    // The data is the keyword with its ending zero, a zero for the deflate method, then the zlib
    // stream.
    const QByteArray bomb = chunk("zTXt", text);
    QByteArray bombs;
    for (int i = 0; i < chunks; ++i)
        bombs += bomb;
    const qsizetype idat = png.indexOf("IDAT");
    if (idat < 4)
        return {};
    // A chunk's length field stands 4 bytes before its type, so this inserts ahead of the whole
    // first IDAT chunk. The search takes the first match, so `keys` must not contain those
    // letters.
    png.insert(idat - 4, bombs);
    return png;
}

QByteArray pngWithSideChunks(int profileBytes, int xmpBytes, const QList<TPngTextKey> &keys)
{
    // Numbered items are added until the text reaches `xmpBytes`, so it may run over by part of
    // one item.
    QByteArray xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
    for (int i = 0; xmp.size() < xmpBytes; ++i)
        xmp += "<rdf:li>" + QByteArray::number(i) + "</rdf:li>";
    QList<TPngTextKey> all{{"XML:com.adobe.xmp", xmp, PNG_ITXT_COMPRESSION_NONE}};
    return plainPng(false, all + keys, profileBytes);
}

qint64 peakGrowth(const std::function<void()> &work)
{
    // Writing 5 to clear_refs sets the peak back to the present figure.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    // Closing flushes QFile's buffer, so the reset takes effect before the readings.
    clear.close();
    const qint64 before = statusKb("VmRSS");
    work();
    const qint64 peak = statusKb("VmHWM");
    // From 50000 kB before to a peak of 58000 kB gives 8192000 bytes; -1 means that a figure could
    // not be read.
    return before < 0 || peak < 0 ? -1 : (peak - before) * 1024;
}

} // namespace testsupport
