#include "RawPreview.h"

#ifdef VOSTREL_HAVE_LIBRAW

#include "platform/core/Cancel.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"
#include "platform/jpeg/JpegDecoder.h"

#include <QTransform>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libraw/libraw.h>
#include <memory>
#include <sys/stat.h>

namespace imgutils
{

namespace
{

// No preview packs more pixels than this into one byte of its file (a JPEG
// spends a few bits on every 8 x 8 block even where it is flat; a bitmap at
// least one byte a pixel): a preview stating more is a lie, refused before
// libraw makes a buffer for it.
constexpr qint64 MaxPixelsPerFileByte = 1024;

struct FileClose {
    void operator()(FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

// libraw reads the file through this stream: buffered reads of one regular
// file opened here, so that only the headers and the preview are read, never
// the whole raw data. The stream names no file: libraw then cannot open
// another one beside it (it looks for a preview in a separate JPEG file for
// some cameras when it knows the RAW file's name).
class TRawStream final : public LibRaw_abstract_datastream
{
public:
    TRawStream(FilePtr file, INT64 size) : FFile(std::move(file)), FSize(size) {}

    int valid() override { return FFile != nullptr; }
    int read(void *ptr, size_t size, size_t count) override
    {
        return int(std::fread(ptr, size, count, FFile.get()));
    }
    int seek(INT64 offset, int whence) override
    {
        return ::fseeko(FFile.get(), off_t(offset), whence);
    }
    INT64 tell() override { return ::ftello(FFile.get()); }
    INT64 size() override { return FSize; }
    int get_char() override { return getc_unlocked(FFile.get()); }
    char *gets(char *text, int size) override { return std::fgets(text, size, FFile.get()); }
    int scanf_one(const char *format, void *value) override
    {
        return std::fscanf(FFile.get(), format, value);
    }
    int eof() override { return std::feof(FFile.get()); }
    void *make_jas_stream() override { return nullptr; }

private:
    FilePtr FFile;
    INT64 FSize;
};

// A buffered stream of `fileName` when it is a regular file; null otherwise.
std::unique_ptr<TRawStream> openStream(const QString &fileName)
{
    const platform::TUniqueFd fd = platform::OpenRegularFile(fileName);
    struct stat st = {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return nullptr;
    const int own = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    FilePtr file(::fdopen(own, "rb"));
    if (!file) {
        ::close(own);
        return nullptr;
    }
    return std::make_unique<TRawStream>(std::move(file), INT64(st.st_size));
}

bool tooLarge(qint64 width, qint64 height)
{
    return width * height > platform::limits::MaxPicturePixels;
}

// The strongest JPEG reduction whose result still covers `wanted`.
int reductionFor(QSize stored, QSize wanted)
{
    for (int denom : {8, 4, 2}) {
        if (stored.width() / denom >= wanted.width() && stored.height() / denom >= wanted.height())
            return denom;
    }
    return 1;
}

// The size a `natural` picture needs to be decoded at for `box`: its size
// fitted inside, never larger than itself; the whole picture without a box.
QSize wantedFor(QSize natural, QSize box)
{
    return box.isEmpty() ? natural : natural.scaled(box, Qt::KeepAspectRatio).boundedTo(natural);
}

// libraw's orientation code: bit 4 swaps rows and columns, bit 2 turns the
// rows upside down and bit 1 mirrors the columns, the mirrors counted on the
// stored picture before the swap.
QSize uprightSize(QSize stored, int flip)
{
    return (flip & 4) != 0 ? stored.transposed() : stored;
}

QImage turnUpright(const QImage &stored, int flip)
{
    QImage picture = stored.mirrored((flip & 1) != 0, (flip & 2) != 0);
    // Swapping rows and columns: a quarter turn clockwise, then a mirror.
    if ((flip & 4) != 0)
        picture = picture.transformed(QTransform().rotate(90)).mirrored(true, false);
    return picture;
}

// The embedded JPEG decoded by the project's decoder, which reads no EXIF
// orientation of its own: the camera's orientation is applied once, by the
// caller, from the RAW file's own tag.
// `stored` receives the preview's full size as its header states it.
QImage decodeJpeg(const libraw_thumbnail_t &thumb, QSize box, int flip, bool bestSpeed,
                  QSize &stored)
{
    platform::JpegDecoder jpeg(QByteArray(thumb.thumb, qsizetype(thumb.tlength)));
    stored = QSize(jpeg.Width(), jpeg.Height());
    if (stored.isEmpty() || tooLarge(stored.width(), stored.height()))
        return {};
    const QSize wanted = uprightSize(wantedFor(uprightSize(stored, flip), box), flip);
    return jpeg.Decode(reductionFor(stored, wanted), bestSpeed);
}

// An uncompressed 8-bit RGB or grey preview, copied out of libraw's buffer.
QImage wrapBitmap(const libraw_thumbnail_t &thumb)
{
    const int width = thumb.twidth;
    const int height = thumb.theight;
    const int colors = thumb.tcolors;
    if (width <= 0 || height <= 0 || (colors != 1 && colors != 3) ||
        qint64(thumb.tlength) < qint64(width) * height * colors)
        return {};
    QImage picture(width, height, colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (picture.isNull())
        return {};
    const size_t row = size_t(width) * size_t(colors);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), thumb.thumb + size_t(y) * row, row);
    return picture;
}

} // namespace

bool HaveRawDecoder()
{
    return true;
}

QImage LoadRawPreview(const QString &fileName, QSize box, bool bestSpeed, QSize &natural)
{
    // The stream outlives the library object that reads it.
    const std::unique_ptr<TRawStream> stream = openStream(fileName);
    if (!stream)
        return {};
    // The object is large (several hundred kilobytes): never on the stack.
    const auto raw = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                              LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    if (raw->open_datastream(stream.get()) != LIBRAW_SUCCESS)
        return {};
    platform::ThrowIfCancelled();
    const libraw_thumbnail_t &thumb = raw->imgdata.thumbnail;
    // The preview's stated size and length are checked before it is read: it
    // lies inside the file, and a JPEG's own header is checked again below.
    if (thumb.tlength == 0 || INT64(thumb.tlength) > stream->size() ||
        tooLarge(thumb.twidth, thumb.theight) ||
        qint64(thumb.twidth) * thumb.theight > MaxPixelsPerFileByte * stream->size())
        return {};
    if (raw->unpack_thumb() != LIBRAW_SUCCESS || thumb.thumb == nullptr)
        return {};
    platform::ThrowIfCancelled();
    const int flip = raw->imgdata.sizes.flip;
    // A JPEG decoded reduced is smaller than the preview: the size reported
    // is the preview's own.
    QImage stored;
    QSize full;
    if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
        stored = decodeJpeg(thumb, box, flip, bestSpeed, full);
    } else if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP &&
               qint64(thumb.twidth) * thumb.theight * thumb.tcolors <= stream->size()) {
        // A bitmap's pixels lie inside the file; libraw fills what is past
        // its end with zeros.
        stored = wrapBitmap(thumb);
        full = stored.size();
    }
    if (stored.isNull())
        return {};
    natural = uprightSize(full, flip);
    return turnUpright(stored, flip);
}

} // namespace imgutils

#else // without libraw: no RAW file is decoded, the cells show their icon.

namespace imgutils
{

bool HaveRawDecoder()
{
    return false;
}

QImage LoadRawPreview(const QString &, QSize, bool, QSize &)
{
    return {};
}

} // namespace imgutils

#endif
