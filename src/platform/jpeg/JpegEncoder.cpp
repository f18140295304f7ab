#include "JpegEncoder.h"

#include "JpegError.h"
#include "platform/core/ReplaceFile.h"

#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <jerror.h>
#include <memory>

namespace platform
{

namespace
{

// A libjpeg destination that grows a malloc'd buffer. The buffer is owned by
// the caller's MemoryDestination (freed in its destructor), so nothing leaks
// when libjpeg jumps out mid-way. Growing never throws: a failed realloc is
// reported to libjpeg as its own out-of-memory error.
struct MemoryDestination {
    jpeg_destination_mgr pub{}; // first member: libjpeg sees only this part
    JOCTET *data = nullptr;
    size_t capacity = 0;

    MemoryDestination() = default;
    MemoryDestination(const MemoryDestination &) = delete;
    MemoryDestination &operator=(const MemoryDestination &) = delete;
    ~MemoryDestination() { std::free(data); }

    size_t written() const { return capacity - pub.free_in_buffer; }

    static MemoryDestination *of(j_compress_ptr cinfo)
    {
        return reinterpret_cast<MemoryDestination *>(cinfo->dest);
    }

    static void init(j_compress_ptr cinfo)
    {
        MemoryDestination *d = of(cinfo);
        d->pub.next_output_byte = d->data;
        d->pub.free_in_buffer = d->capacity;
    }

    static boolean grow(j_compress_ptr cinfo)
    {
        MemoryDestination *d = of(cinfo);
        // libjpeg calls this when the buffer is full (free_in_buffer is 0).
        const size_t used = d->capacity;
        const size_t next = d->capacity * 2;
        auto *bigger = static_cast<JOCTET *>(std::realloc(d->data, next));
        if (bigger == nullptr)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
        d->data = bigger;
        d->capacity = next;
        d->pub.next_output_byte = bigger + used;
        d->pub.free_in_buffer = next - used;
        return TRUE;
    }

    static void term(j_compress_ptr) {}

    // Installs this destination with a first buffer of `initial` bytes.
    void attach(j_compress_ptr cinfo, size_t initial)
    {
        data = static_cast<JOCTET *>(std::malloc(initial));
        if (data == nullptr)
            throw std::bad_alloc();
        capacity = initial;
        pub.init_destination = init;
        pub.empty_output_buffer = grow;
        pub.term_destination = term;
        cinfo->dest = &pub;
    }
};

// How libjpeg should read the scan lines of `format`, or JCS_UNKNOWN when the
// image has to be converted first.
J_COLOR_SPACE inputSpace(QImage::Format format)
{
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    switch (format) {
    case QImage::Format_RGB888:
        return JCS_EXT_RGB;
    case QImage::Format_BGR888:
        return JCS_EXT_BGR;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // 0xAARRGGBB words: bytes B, G, R, A in memory on little-endian machines.
        return little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return JCS_EXT_RGBX;
    default:
        return JCS_UNKNOWN;
    }
}

// Destroys the compress object on every path out of encode().
struct CompressGuard {
    jpeg_compress_struct *cinfo;
    ~CompressGuard() { jpeg_destroy_compress(cinfo); }
};

} // namespace

QByteArray JpegEncoder::encode(const QImage &image) const
{
    if (image.isNull())
        throw JpegError("Cannot encode an empty picture as JPEG");
    QImage converted;
    J_COLOR_SPACE space = inputSpace(image.format());
    if (space == JCS_UNKNOWN) {
        converted = image.convertToFormat(QImage::Format_RGB888);
        space = JCS_EXT_RGB;
    }
    const QImage &src = converted.isNull() ? image : converted;

    JpegErrorManager err;
    jpeg_compress_struct cinfo{};
    cinfo.err = err.attach();
    jpegGuarded(err, [&] { jpeg_create_compress(&cinfo); });
    CompressGuard guard{&cinfo};

    MemoryDestination dest;
    // A quality-90 photo takes about a quarter of its raw size; start there.
    dest.attach(&cinfo, size_t(src.width()) * size_t(src.height()) + 4096);

    const int quality = FQuality;
    jpegGuarded(err, [&] {
        cinfo.image_width = JDIMENSION(src.width());
        cinfo.image_height = JDIMENSION(src.height());
        cinfo.input_components = space == JCS_EXT_RGB || space == JCS_EXT_BGR ? 3 : 4;
        cinfo.in_color_space = space;
        jpeg_set_defaults(&cinfo); // baseline, 4:2:0 YCbCr, standard tables
        jpeg_set_quality(&cinfo, quality, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        if (!FComment.isEmpty())
            jpeg_write_marker(&cinfo, JPEG_COM,
                              reinterpret_cast<const JOCTET *>(FComment.constData()),
                              unsigned(std::min<qsizetype>(FComment.size(), 65533)));
        while (cinfo.next_scanline < cinfo.image_height) {
            // libjpeg only reads the rows; its API just lacks const.
            auto *row = const_cast<JSAMPLE *>(src.constScanLine(int(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    return QByteArray(reinterpret_cast<const char *>(dest.data), qsizetype(dest.written()));
}

void JpegEncoder::save(const QImage &image, const QString &path) const
{
    const QByteArray bytes = encode(image);
    QString reason;
    if (!ReplaceFile(path, bytes, reason))
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString());
}

} // namespace platform
