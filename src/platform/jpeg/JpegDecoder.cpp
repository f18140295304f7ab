#include "JpegDecoder.h"

#include "ExifData.h"
#include "JpegError.h"
#include "platform/core/Cancel.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <jerror.h>
#include <sys/stat.h>
#include <vector>

namespace platform
{

namespace
{

// libjpeg's working memory (progressive coefficient buffers, above all) is
// capped here; there is no backing store, so a bigger need is an error.
constexpr long MaxWorkingMemory = 1024L * 1024 * 1024;
// A file is read in pieces of this size into one buffer that stays in the
// processor's cache, instead of into a fresh buffer of the file's size (whose
// pages would all be faulted in, then copied into, for every photo).
constexpr size_t FilePieceBytes = 64 * 1024;

// libjpeg's data source for an open file: the next piece is read when the
// decoder has used the last one. At the end of the file it does what
// libjpeg's own sources do (a warning, then an end-of-picture marker), so a
// truncated file fails just as a truncated file image does.
struct FileSource {
    jpeg_source_mgr pub{}; // first, so libjpeg's pointer to it is ours too
    TUniqueFd fd;
    qint64 left = 0; // bytes that may still be read
    std::vector<JOCTET> buffer;
    JOCTET endMarker[2] = {0xFF, JPEG_EOI};

    explicit FileSource(TUniqueFd file, qint64 maxBytes)
        : fd(std::move(file)), left(maxBytes), buffer(FilePieceBytes)
    {
        pub.init_source = [](j_decompress_ptr) {};
        pub.fill_input_buffer = fill;
        pub.skip_input_data = skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = [](j_decompress_ptr) {};
    }

    static FileSource &of(j_decompress_ptr cinfo)
    {
        return *reinterpret_cast<FileSource *>(cinfo->src);
    }

    static boolean fill(j_decompress_ptr cinfo)
    {
        FileSource &src = of(cinfo);
        const size_t want = size_t(std::min<qint64>(qint64(src.buffer.size()), src.left + 1));
        const ssize_t got = ReadSome(src.fd.Get(), src.buffer.data(), want);
        if (got < 0 || got > src.left)
            ERREXIT(cinfo, JERR_FILE_READ); // unreadable, or grown past the limit
        if (got == 0) {
            WARNMS(cinfo, JWRN_JPEG_EOF);
            src.pub.next_input_byte = src.endMarker;
            src.pub.bytes_in_buffer = sizeof src.endMarker;
            return TRUE;
        }
        src.left -= got;
        src.pub.next_input_byte = src.buffer.data();
        src.pub.bytes_in_buffer = size_t(got);
        return TRUE;
    }

    static void skip(j_decompress_ptr cinfo, long count)
    {
        FileSource &src = of(cinfo);
        while (count > long(src.pub.bytes_in_buffer)) {
            count -= long(src.pub.bytes_in_buffer);
            fill(cinfo);
        }
        if (count > 0) {
            src.pub.next_input_byte += count;
            src.pub.bytes_in_buffer -= size_t(count);
        }
    }
};

// libjpeg reports damaged data as warnings and decodes on with grey filler.
// Here damage is an error, raised at the first warning so that a truncated
// file stops before the rest of the picture is made up. Warnings about
// harmless header oddities and stray bytes before a marker are let through.
void failOnDamage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    const int code = cinfo->err->msg_code;
    if (code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM ||
        code == JWRN_BOGUS_ICC) {
        ++cinfo->err->num_warnings;
        return;
    }
    (*cinfo->err->error_exit)(cinfo);
}

bool isCmyk(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

int normaliseDenom(int denom)
{
    if (denom <= 1)
        return 1;
    if (denom <= 2)
        return 2;
    if (denom <= 4)
        return 4;
    return 8;
}

// One CMYK scan line to 24-bit BGR. Pictures with the Adobe marker store the
// inks inverted (as most CMYK JPEG files do).
void cmykToBgr(const JSAMPLE *cmyk, uchar *bgr, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = uchar(y * k / 255);
        bgr[1] = uchar(m * k / 255);
        bgr[2] = uchar(c * k / 255);
    }
}

} // namespace

struct JpegDecoder::State {
    QByteArray data;                  // the file image, or
    std::unique_ptr<FileSource> file; // the file, read in pieces
    JpegErrorManager err;
    jpeg_decompress_struct cinfo{};
    bool created = false;
    bool decoded = false;
    int orientation = 1;
    QByteArray exifThumbnail;

    explicit State(QByteArray bytes) : data(std::move(bytes)) {}
    explicit State(std::unique_ptr<FileSource> source) : file(std::move(source)) {}
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }

    void readHeader()
    {
        cinfo.err = err.attach();
        cinfo.err->emit_message = failOnDamage;
        jpegGuarded(err, [this] {
            jpeg_create_decompress(&cinfo);
            created = true;
            cinfo.mem->max_memory_to_use = MaxWorkingMemory;
            if (file)
                cinfo.src = &file->pub;
            else
                jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                             static_cast<unsigned long>(data.size()));
            // The APP1 segments are kept for the EXIF orientation, wherever
            // they stand among the other APP segments.
            jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
            jpeg_read_header(&cinfo, TRUE);
        });
        // The first EXIF block states the orientation and holds the
        // camera's thumbnail (an XMP block is an APP1 segment too).
        for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
            if (m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
                const TExifData exif = TExifData::FromPayload(m->data, m->data_length);
                orientation = exif.orientation;
                if (exif.thumbnailOffset)
                    exifThumbnail =
                        QByteArray(reinterpret_cast<const char *>(m->data + *exif.thumbnailOffset),
                                   exif.thumbnailLength);
                break;
            }
        }
    }

    // Sets the decoding parameters and checks the output size.
    void prepare(int denom, bool bestSpeed)
    {
        cinfo.scale_num = 1;
        cinfo.scale_denom = unsigned(normaliseDenom(denom));
        cinfo.dct_method = bestSpeed ? JDCT_IFAST : JDCT_ISLOW;
        cinfo.do_fancy_upsampling = bestSpeed ? FALSE : TRUE;
        cinfo.out_color_space = isCmyk(cinfo.jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGR;
        jpegGuarded(err, [this] { jpeg_calc_output_dimensions(&cinfo); });
        const long long pixels = (long long)cinfo.output_width * cinfo.output_height;
        if (pixels <= 0 || pixels > MaxDecodedPixels)
            throw JpegError("JPEG picture too large to decode");
    }

    // Starts decompressing and decodes the first scan line into `first`
    // (24-bit), so that a file whose data ends early fails before the whole
    // picture is allocated.
    void readFirstRow(std::vector<JSAMPLE> &line, std::vector<uchar> &first)
    {
        const bool cmyk = cinfo.out_color_space == JCS_CMYK;
        JSAMPLE *lineData = line.data();
        uchar *firstData = first.data();
        jpegGuarded(err, [this, cmyk, lineData, firstData] {
            jpeg_start_decompress(&cinfo);
            JSAMPROW row = cmyk ? lineData : firstData;
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (cmyk)
                cmykToBgr(lineData, firstData, cinfo.output_width, cinfo.saw_Adobe_marker);
        });
    }

    // Stops between scan lines when the thread's job is cancelled.
    void readRows(QImage &image, std::vector<JSAMPLE> &line)
    {
        const bool cmyk = cinfo.out_color_space == JCS_CMYK;
        JSAMPLE *lineData = line.data();
        bool cancelled = false;
        jpegGuarded(err, [this, &image, cmyk, lineData, &cancelled] {
            const bool inverted = cinfo.saw_Adobe_marker;
            while (cinfo.output_scanline < cinfo.output_height) {
                if (CancelRequested()) {
                    cancelled = true;
                    return;
                }
                uchar *dest = image.scanLine(int(cinfo.output_scanline));
                JSAMPROW row = cmyk ? lineData : dest;
                jpeg_read_scanlines(&cinfo, &row, 1);
                if (cmyk)
                    cmykToBgr(lineData, dest, cinfo.output_width, inverted);
            }
            jpeg_finish_decompress(&cinfo);
        });
        if (cancelled)
            throw TCancelled();
    }
};

JpegDecoder::JpegDecoder(QByteArray data) : FState(std::make_unique<State>(std::move(data)))
{
    FState->readHeader();
}

JpegDecoder::JpegDecoder(std::unique_ptr<State> state) : FState(std::move(state))
{
    FState->readHeader();
}

JpegDecoder JpegDecoder::FromFile(const QString &path)
{
    // Only a regular file is read, so a FIFO named like a picture cannot block.
    TUniqueFd fd = OpenRegularFile(path);
    struct stat st = {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 ||
        st.st_size > platform::limits::MaxPictureFileBytes)
        throw std::runtime_error("not a readable JPEG file: " + path.toStdString());
    return JpegDecoder(std::make_unique<State>(
        std::make_unique<FileSource>(std::move(fd), platform::limits::MaxPictureFileBytes)));
}

JpegDecoder::JpegDecoder(JpegDecoder &&) noexcept = default;
JpegDecoder &JpegDecoder::operator=(JpegDecoder &&) noexcept = default;
JpegDecoder::~JpegDecoder() = default;

int JpegDecoder::Width() const
{
    return int(FState->cinfo.image_width);
}
int JpegDecoder::Height() const
{
    return int(FState->cinfo.image_height);
}
int JpegDecoder::Orientation() const
{
    return FState->orientation;
}

const QByteArray &JpegDecoder::ExifThumbnail() const
{
    return FState->exifThumbnail;
}

QImage JpegDecoder::Decode(int scaleDenom, bool bestSpeed)
{
    if (FState->decoded)
        throw JpegError("JPEG picture already decoded");
    FState->decoded = true;
    FState->prepare(scaleDenom, bestSpeed);
    const jpeg_decompress_struct &cinfo = FState->cinfo;
    std::vector<JSAMPLE> line(cinfo.out_color_space == JCS_CMYK ? size_t(cinfo.output_width) * 4
                                                                : 0);
    std::vector<uchar> first(size_t(cinfo.output_width) * 3);
    FState->readFirstRow(line, first);
    QImage image(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_BGR888);
    if (image.isNull())
        throw std::bad_alloc();
    std::copy(first.begin(), first.end(), image.scanLine(0));
    FState->readRows(image, line);
    return image;
}

} // namespace platform
