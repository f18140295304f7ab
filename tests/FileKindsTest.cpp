// Every picture and video kind of the kind table: one small generated file of
// each through the loader and through the panel, with the colour, the aspect
// and the orientation it must have; where this machine has no decoder (or no
// encoder to make the file) the row is skipped with a message, after checking
// that the loader shows the icon. Also what a hostile file of the new kinds
// must not do.
#include "PanelTestSupport.h"
#include "PictureFixtures.h"
#include "imgshare/DrawRoutines.h"
#include "imgutils/HeifCodedSize.h"
#include "imgutils/ImgKinds.h"
#include "imgutils/JxlPicture.h"
#include "imgutils/RawPreview.h"
#include "imgutils/SvgDocument.h"
#include "support/SampleVideo.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace testsupport;
using namespace imgutils;

namespace
{

const QColor Red(220, 30, 30);
const QColor Blue(30, 40, 210);
const QColor Background(0, 200, 0); // the loader's BKColor in these tests

// ---- writers of the small files ----

// An uncompressed GIF: LZW codes of 3 bits, a clear code before every two
// pixels so that the code width never grows. One image of `first`, then a
// second one of `second` that the thumbnail must not show.
QByteArray gif(int w, int h, QColor first, QColor second)
{
    QByteArray out("GIF89a");
    auto put16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    };
    put16(w);
    put16(h);
    out.append(char(0x80)); // global colour table of 2 entries
    out.append(char(0));
    out.append(char(0));
    for (QColor c : {first, second}) {
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    for (int index : {0, 1}) {
        out.append(',');
        put16(0);
        put16(0);
        put16(w);
        put16(h);
        out.append(char(0));
        out.append(char(2)); // minimum code size
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto code = [&](int c) {
            bits |= quint32(c) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int p = 0; p < w * h; ++p) {
            if (p % 2 == 0)
                code(4);
            code(index);
        }
        code(5);
        if (count > 0)
            data.append(char(bits & 0xff));
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(';');
    return out;
}

// An uncompressed 24-bit TGA 2.0, rows bottom-up.
QByteArray tga(int w, int h, QColor c)
{
    QByteArray out(18, '\0');
    out[2] = 2;
    qToLittleEndian<quint16>(quint16(w), out.data() + 12);
    qToLittleEndian<quint16>(quint16(h), out.data() + 14);
    out[16] = 24;
    for (int i = 0; i < w * h; ++i) {
        out.append(char(c.blue()));
        out.append(char(c.green()));
        out.append(char(c.red()));
    }
    // The footer of TGA 2.0, the version Qt's plug-in reads.
    out.append(QByteArray(8, '\0'));
    out.append("TRUEVISION-XFILE.", 18);
    return out;
}

QByteArray gzipped(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size())) + 32), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray svg(int w, int h, QColor c, const QByteArray &extra = {})
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                          "xmlns:xlink='http://www.w3.org/1999/xlink' width='%1' height='%2'>"
                          "<rect width='%1' height='%2' fill='%3'/>")
               .arg(w)
               .arg(h)
               .arg(c.name())
               .toUtf8() +
           extra + "</svg>";
}

// A HEIF file of one colour coded with `format` (HEVC: HEIC, AV1: AVIF).
bool heif(const QString &path, heif_compression_format format, int w, int h, QColor c)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *image = nullptr;
    bool ok =
        heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok &&
        heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
            heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, w, h, 8).code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t *rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t *p = rows + y * stride + x * 3;
                p[0] = uint8_t(c.red());
                p[1] = uint8_t(c.green());
                p[2] = uint8_t(c.blue());
            }
        heif_encoder_set_lossy_quality(encoder, 90);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
                 heif_error_Ok &&
             heif_context_write_to_file(context, QFile::encodeName(path).constData()).code ==
                 heif_error_Ok;
    }
    if (image != nullptr)
        heif_image_release(image);
    if (encoder != nullptr)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

// `w` x `h`, the left half `left`, the right half `right`.
QImage halves(int w, int h, QColor left, QColor right)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(right);
    QPainter(&image).fillRect(0, 0, w / 2, h, left);
    return image;
}

bool save(const QImage &image, const QString &path, const char *format,
          QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QImageWriter writer(path, format);
    writer.setTransformation(turn);
    writer.setQuality(100);
    return writer.write(image);
}

// ---- camera RAW and JPEG XL files (written by PictureFixtures.h) ----

// A DNG whose preview is `image` as a JPEG, turned by `orientation`; the JPEG
// carries the same orientation in its own EXIF block, which must not turn it
// a second time.
std::function<bool(const QString &)> dngWithJpeg(const QImage &image, quint16 orientation = 1)
{
    return [=](const QString &path) {
        const QByteArray jpeg = jpegBytes(image);
        writeFile(path, dng({orientation == 1 ? jpeg : withExifOrientation(jpeg, orientation), true,
                             image.size(), orientation}));
        return !jpeg.isEmpty();
    };
}

// A DNG whose preview is `image` as uncompressed RGB rows.
std::function<bool(const QString &)> dngWithBitmap(const QImage &image, quint16 orientation)
{
    return [=](const QString &path) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray rows;
        for (int y = 0; y < rgb.height(); ++y)
            rows.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
        writeFile(path, dng({rows, false, rgb.size(), orientation}));
        return true;
    };
}

std::function<bool(const QString &)> jxl(const QImage &image, int orientation = 1)
{
    return [=](const QString &path) {
        const QByteArray bytes = jxlBytes(image, orientation);
        if (!bytes.isEmpty())
            writeFile(path, bytes);
        return !bytes.isEmpty();
    };
}

// ---- the table ----

struct KindCase {
    const char *file;
    // The Qt image format or the FFmpeg encoder the row needs; empty: none.
    const char *needs;
    // Writes the file; false when this machine cannot make it.
    std::function<bool(const QString &path)> write;
    // Natural size of the picture as shown (orientation applied).
    QSize source;
    // Colours at the centre of the top and bottom quarter of the thumbnail.
    QColor top, bottom;
    int tolerance = 12;
};

// A video of `w` x `h` pixels of one flat colour (span 0 of the sample videos).
std::function<bool(const QString &)> video(const char *container, const char *codec, int w, int h,
                                           int sarNum = 1, int sarDen = 1, int rotation = 0)
{
    return [=](const QString &path) {
        support::SampleVideoFormat f;
        f.width = w;
        f.height = h;
        f.sarNum = sarNum;
        f.sarDen = sarDen;
        f.fps = 25;
        f.frames = 10;
        f.spans = 1;
        f.rotation = rotation;
        f.container = QLatin1String(container);
        f.videoCodec = QLatin1String(codec);
        support::SampleVideo::Write(path, f);
        return true;
    };
}

const QColor Span = support::SampleVideo::SpanColour(0);

std::vector<KindCase> kindCases()
{
    std::vector<KindCase> cases = {
        {"a.png",
         "png",
         [](const QString &p) { return save(solidImage(40, 20, Red), p, "png"); },
         {40, 20},
         Red,
         Red},
        {"alpha.png",
         "png",
         [](const QString &p) {
             QImage image(40, 20, QImage::Format_ARGB32);
             image.fill(Qt::transparent);
             return save(image, p, "png");
         },
         {40, 20},
         Background,
         Background},
        // 16 bits a channel, as screenshots often are, reduced by a factor
        // that is no whole number: the halves stay apart.
        {"deep.png",
         "png",
         [](const QString &p) {
             return save(halves(300, 600, Red, Blue)
                             .transformed(QTransform().rotate(90))
                             .convertToFormat(QImage::Format_RGBA64),
                         p, "png");
         },
         {600, 300},
         Red,
         Blue},
        // A palette with a transparent colour: the cell's colour shows
        // through the top half.
        {"palette.png",
         "png",
         [](const QString &p) {
             QImage image(40, 20, QImage::Format_ARGB32);
             image.fill(Qt::transparent);
             QPainter(&image).fillRect(0, 10, 40, 10, Red);
             return save(
                 image.convertToFormat(QImage::Format_Indexed8, {qRgba(0, 0, 0, 0), Red.rgb()}), p,
                 "png");
         },
         {40, 20},
         Background,
         Red},
        {"grey.png",
         "png",
         [](const QString &p) {
             return save(halves(20, 40, QColor(40, 40, 40), QColor(200, 200, 200))
                             .transformed(QTransform().rotate(90))
                             .convertToFormat(QImage::Format_Grayscale16),
                         p, "png");
         },
         {40, 20},
         QColor(40, 40, 40),
         QColor(200, 200, 200)},
        // One bit a pixel.
        {"mono.png",
         "png",
         [](const QString &p) {
             return save(halves(20, 40, Qt::black, Qt::white)
                             .transformed(QTransform().rotate(90))
                             .convertToFormat(QImage::Format_Mono),
                         p, "png");
         },
         {40, 20},
         Qt::black,
         Qt::white},
        // Interlaced: read by Qt's plug-in.
        {"interlaced.png",
         "png",
         [](const QString &p) {
             return QFile::copy(testsupport::dataPath(QStringLiteral("png-interlaced.png")), p);
         },
         {40, 20},
         Red,
         Blue},
        {"a.gif",
         "gif",
         [](const QString &p) { return writeFile(p, gif(40, 20, Red, Blue)), true; },
         {40, 20},
         Red,
         Red},
        // Stored 40 x 20 with its left half red, turned a quarter clockwise:
        // shown 20 x 40, red on top.
        {"turned.tif",
         "tiff",
         [](const QString &p) {
             return save(halves(40, 20, Red, Blue), p, "tiff",
                         QImageIOHandler::TransformationRotate90);
         },
         {20, 40},
         Red,
         Blue},
        {"a.webp",
         "webp",
         [](const QString &p) { return save(solidImage(400, 200, Red), p, "webp"); },
         {400, 200},
         Red,
         Red,
         16},
        // Scaled while decoding: the halves stay apart.
        {"tall.webp",
         "webp",
         [](const QString &p) {
             return save(halves(300, 600, Red, Blue).transformed(QTransform().rotate(90)), p,
                         "webp");
         },
         {600, 300},
         Red,
         Blue,
         16},
        {"alpha.webp",
         "webp",
         [](const QString &p) {
             QImage image(40, 20, QImage::Format_ARGB32);
             image.fill(Qt::transparent);
             return save(image, p, "webp");
         },
         {40, 20},
         Background,
         Background},
        // An animation shows its first frame (pure red; the later frames are
        // blue).
        {"anim.webp",
         "webp",
         [](const QString &p) {
             return QFile::copy(QStringLiteral(VOSTREL_TEST_DATA "/anim.webp"), p);
         },
         {40, 20},
         QColor(255, 0, 0),
         QColor(255, 0, 0),
         16},
        {"a.tga",
         "tga",
         [](const QString &p) { return writeFile(p, tga(40, 20, Blue)), true; },
         {40, 20},
         Blue,
         Blue},
        {"a.icns",
         "icns",
         [](const QString &p) { return save(solidImage(32, 32, Red), p, "icns"); },
         {32, 32},
         Red,
         Red},
        {"a.ppm",
         "ppm",
         [](const QString &p) { return save(solidImage(40, 20, Blue), p, "ppm"); },
         {40, 20},
         Blue,
         Blue},
        {"a.svg",
         "",
         [](const QString &p) { return writeFile(p, svg(140, 70, Red)), true; },
         {140, 70},
         Red,
         Red},
        {"a.svgz",
         "",
         [](const QString &p) { return writeFile(p, gzipped(svg(140, 70, Blue))), true; },
         {140, 70},
         Blue,
         Blue},
        {"a.heic",
         "heic",
         [](const QString &p) { return heif(p, heif_compression_HEVC, 128, 64, Red); },
         {128, 64},
         Red,
         Red,
         24},
        // A grid of four tiles, as phones store their photos: each tile
        // decoded and placed, the canvas cut to the picture's size.
        {"grid.heic",
         "heic",
         [](const QString &p) {
             return QFile::copy(testsupport::dataPath(QStringLiteral("heif-grid.heic")), p);
         },
         {120, 100},
         Red,
         Blue,
         24},
        // Stored as captured, with the turn for the decoder to apply: 128 x 64
        // with the left half red, turned a quarter anticlockwise.
        {"turned.heic",
         "heic",
         [](const QString &p) {
             return QFile::copy(testsupport::dataPath(QStringLiteral("heif-turned.heic")), p);
         },
         {64, 128},
         Blue,
         Red,
         24},
        {"a.avif",
         "avif",
         [](const QString &p) { return heif(p, heif_compression_AV1, 128, 64, Blue); },
         {128, 64},
         Blue,
         Blue,
         24},
        // Camera RAW files by their preview: a JPEG one; one turned a quarter
        // clockwise by the camera (the JPEG's own EXIF block says so too,
        // and must not turn it twice); an uncompressed one turned a quarter
        // anticlockwise. The raw data itself is 96 x 64.
        {"a.dng", "libraw", dngWithJpeg(solidImage(80, 40, Red)), {80, 40}, Red, Red, 24},
        {"turned.dng",
         "libraw",
         dngWithJpeg(halves(80, 40, Red, Blue), 6),
         {40, 80},
         Red,
         Blue,
         24},
        {"bitmap.dng", "libraw", dngWithBitmap(halves(80, 40, Red, Blue), 8), {40, 80}, Blue, Red},
        {"a.jxl", "libjxl", jxl(solidImage(40, 20, Blue)), {40, 20}, Blue, Blue},
        // Stored 40 x 20 with its left half red, to be turned a quarter
        // clockwise: shown 20 x 40, red on top.
        {"turned.jxl", "libjxl", jxl(halves(40, 20, Red, Blue), 6), {20, 40}, Red, Blue},
        {"alpha.jxl",
         "libjxl",
         [](const QString &p) {
             QImage image(40, 20, QImage::Format_ARGB32);
             image.fill(Qt::transparent);
             return jxl(image)(p);
         },
         {40, 20},
         Background,
         Background},
        {"a.mp4", "mpeg4", video("mp4", "mpeg4", 64, 48), {64, 48}, Span, Span, 24},
        // Recorded turned, as phones do: shown upright, 48 x 64.
        {"turned.mp4", "mpeg4", video("mp4", "mpeg4", 64, 48, 1, 1, 90), {48, 64}, Span, Span, 24},
        // Larger than the box: converted at a reduced size that still covers it,
        // the source size being the whole picture's.
        {"turned_big.mp4",
         "mpeg4",
         video("mp4", "mpeg4", 320, 240, 1, 1, 90),
         {240, 320},
         Span,
         Span,
         24},
        {"a.m4v", "mpeg4", video("ipod", "mpeg4", 64, 48), {64, 48}, Span, Span, 24},
        {"a.mov", "mpeg4", video("mov", "mpeg4", 64, 48), {64, 48}, Span, Span, 24},
        {"a.mkv", "mpeg4", video("matroska", "mpeg4", 64, 48), {64, 48}, Span, Span, 24},
        {"a.webm", "libvpx", video("webm", "libvpx", 64, 48), {64, 48}, Span, Span, 24},
        // 720 x 480 with 32:27 pixels: a 16:9 title, shown 853 x 480.
        {"a.mpg",
         "mpeg2video",
         video("vob", "mpeg2video", 720, 480, 32, 27),
         {853, 480},
         Span,
         Span,
         24},
        {"a.vob", "mpeg2video", video("vob", "mpeg2video", 64, 48), {64, 48}, Span, Span, 24},
        {"a.ts", "mpeg2video", video("mpegts", "mpeg2video", 64, 48), {64, 48}, Span, Span, 24},
        {"a.m2ts", "mpeg2video", video("mpegts", "mpeg2video", 64, 48), {64, 48}, Span, Span, 24},
        {"a.wmv", "wmv2", video("asf", "wmv2", 64, 48), {64, 48}, Span, Span, 24},
        {"a.flv", "flv", video("flv", "flv", 64, 48), {64, 48}, Span, Span, 24},
        {"a.3gp", "h263", video("3gp", "h263", 128, 96), {128, 96}, Span, Span, 24},
        {"a.ogv", "libtheora", video("ogg", "libtheora", 64, 48), {64, 48}, Span, Span, 24},
    };
    return cases;
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Why the row cannot run here; empty when it can.
QString missing(const KindCase &c)
{
    const QByteArray needs(c.needs);
    if (needs.isEmpty())
        return {};
    const TImageType kind =
        KindRowOfExtension(QFileInfo(QLatin1String(c.file)).suffix().prepend('.'))->Kind;
    if (kind == iitHeif) {
        const auto format = needs == "avif" ? heif_compression_AV1 : heif_compression_HEVC;
        if (!heif_have_decoder_for_format(format))
            return QStringLiteral("libheif has no decoder for %1").arg(QLatin1String(needs));
        return heif_have_encoder_for_format(format)
                   ? QString()
                   : QStringLiteral("libheif has no encoder to make a %1 file")
                         .arg(QLatin1String(needs));
    }
    if (kind == iitRaw)
        return HaveRawDecoder() ? QString() : QStringLiteral("built without libraw");
    if (kind == iitJxl) {
        if (!HaveJxlDecoder())
            return QStringLiteral("built without libjxl");
        return jxlBytes(solidImage(2, 2, Red)).isEmpty()
                   ? QStringLiteral("no libjxl encoder to make a JPEG XL file")
                   : QString();
    }
    if (kind != iitVideo)
        return QImageReader::supportedImageFormats().contains(needs)
                   ? QString()
                   : QStringLiteral("no Qt image plug-in for %1").arg(QLatin1String(needs));
    return avcodec_find_encoder_by_name(needs.constData()) != nullptr
               ? QString()
               : QStringLiteral("no FFmpeg encoder %1 to make the file").arg(QLatin1String(needs));
}

// The thumbnail `thumb` of a source of `source` size in a 70 x 51 box:
// its size keeps the aspect, its colours are the case's.
void expectThumbnail(const QImage &thumb, const KindCase &c)
{
    const QSize fitted = TImgUtil::FitInside(c.source.width(), c.source.height(), 70, 51);
    EXPECT_EQ(thumb.size(), fitted) << c.file;
    if (thumb.size() != fitted)
        return;
    const int x = thumb.width() / 2;
    const QColor top = thumb.pixelColor(x, thumb.height() / 4);
    const QColor bottom = thumb.pixelColor(x, thumb.height() * 3 / 4);
    EXPECT_TRUE(near(top, c.top, c.tolerance)) << c.file << " top " << top.name().toStdString();
    EXPECT_TRUE(near(bottom, c.bottom, c.tolerance))
        << c.file << " bottom " << bottom.name().toStdString();
}

class FileKindsTest : public ::testing::TestWithParam<size_t>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        util.SetBKColor(
            platform::TColor(Background.red() | Background.green() << 8 | Background.blue() << 16));
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    TImgUtil util;
};

} // namespace

TEST_P(FileKindsTest, OneFileThroughTheLoader)
{
    const KindCase c = kindCases().at(GetParam());
    const QString file = path(c.file);
    const QString why = missing(c);
    if (!why.isEmpty()) {
        // A file the decoder cannot read stands in: the icon, never a picture.
        writeFile(file, QByteArray(64, 'x'));
        EXPECT_EQ(util.LoadImage(file, 70, 51), -1);
        GTEST_SKIP() << c.file << ": " << why.toStdString();
    }
    ASSERT_TRUE(c.write(file)) << c.file;
    ASSERT_EQ(util.LoadImage(file, 70, 51), 0) << c.file;
    EXPECT_EQ(util.ImageType(),
              KindRowOfExtension(QLatin1Char('.') + QFileInfo(file).suffix())->Kind);
    EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()), c.source) << c.file;
    EXPECT_EQ(util.Bitmap().format(), QImage::Format_BGR888);
    expectThumbnail(util.Bitmap(), c);
    // A file of the kind cut inside its header gives the icon.
    writeFile(file, readFile(file).left(30));
    EXPECT_EQ(util.LoadImage(file, 70, 51), -1) << c.file;
    EXPECT_EQ(util.Bitmap().size(), QSize(32, 32)) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKindsTest, ::testing::Range<size_t>(0, kindCases().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             QString name = QLatin1String(kindCases().at(info.param).file);
                             return name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

// The same files in one folder, shown by the panel: each cell holds the
// thumbnail at its aspect, centred, over the panel's colour.
TEST(FileKindsPanelTest, EveryKindInOneFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<KindCase> shown;
    for (const KindCase &c : kindCases()) {
        if (!missing(c).isEmpty())
            continue;
        ASSERT_TRUE(c.write(dir.filePath(QLatin1String(c.file)))) << c.file;
        shown.push_back(c);
    }
    imgpanel::TImgPanel panel;
    applyCaptureSettings(panel);
    panel.ViewImage().ImgUtil().SetBKColor(
        platform::TColor(Background.red() | Background.green() << 8 | Background.blue() << 16));
    panel.ViewImage().SetLookAhead(true);
    setClientSize(panel, 800, 600);
    panel.SetFolder(dir.path());
    panel.show();
    ASSERT_TRUE(waitForIdle(panel));
    ASSERT_EQ(panel.Items().Count(), int(shown.size()));
    for (const KindCase &c : shown) {
        const int index = indexOfName(panel, QLatin1String(c.file));
        ASSERT_GE(index, 0) << c.file;
        const imgshare::TPanelItem &item = *panel.Items()[index];
        ASSERT_TRUE(item.ThumbnailDone()) << c.file;
        const QImage cell = item.Bitmap();
        ASSERT_EQ(cell.size(), QSize(70, 51));
        const QSize fitted = TImgUtil::FitInside(c.source.width(), c.source.height(), 70, 51);
        const QRect at = imgshare::FitRect(fitted.width(), fitted.height(), 70, 51);
        expectThumbnail(cell.copy(at), c);
        const QColor panelColour = cell.pixelColor(0, 0);
        if (at.top() > 0) {
            EXPECT_FALSE(near(cell.pixelColor(35, 0), c.top, c.tolerance)) << c.file;
        }
        if (at.left() > 0) {
            EXPECT_EQ(cell.pixelColor(0, 25), panelColour) << c.file;
        }
    }
}

// A video with B-frames shows the frame its percentage names, however its
// frames are decoded on the way (the frames nothing refers to are skipped
// before the target); at 100 % the last frame, which an MP4 reaches only by
// reading from its start. The white bar moves right by
// a step each frame, so its left edge names the frame shown.
TEST(FileKindsVideoTest, BFramesShowTheFrameThePercentageNames)
{
    if (avcodec_find_encoder_by_name("mpeg4") == nullptr)
        GTEST_SKIP() << "no MPEG-4 encoder here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    support::SampleVideoFormat f;
    f.width = 320;
    f.height = 240;
    f.frames = 120;
    f.container = QStringLiteral("mp4");
    f.videoCodec = QStringLiteral("mpeg4");
    f.bFrames = 2;
    const QString path = dir.filePath(QStringLiteral("bframes.mp4"));
    support::SampleVideo::Write(path, f);
    TImgUtil util;
    util.SetGetType(igtNormal);
    for (const int pos : {10, 20, 50, 70, 99, 100}) {
        util.SetAviFramePos(pos);
        ASSERT_EQ(util.LoadImage(path, 70, 51), 0) << pos;
        const QImage shown = util.Bitmap();
        ASSERT_EQ(shown.size(), QSize(320, 240)) << pos;
        int left = -1;
        for (int x = 0; x < shown.width() && left < 0; ++x) {
            const QColor c = shown.pixelColor(x, shown.height() / 2);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                left = x;
        }
        if (pos == 100) {
            // Past the last frame: the last one the file holds (the encoder
            // may end the clip a frame early).
            EXPECT_GE(left, support::SampleVideo::BarLeft(f.frames - 2, f.frames, f.width) - 1);
            continue;
        }
        const int frame = pos * f.frames / 100;
        EXPECT_NEAR(left, support::SampleVideo::BarLeft(frame, f.frames, f.width), 1)
            << pos << " %";
    }
}

// ---- hostile files ----

TEST(FileKindsHostileTest, AnSvgReadsNothingOutsideItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString red = dir.filePath("red.png");
    ASSERT_TRUE(save(solidImage(100, 50, Red), red, "png"));
    writeFile(dir.filePath("red.css"), "rect { fill: #dc1e1e; }");
    const QByteArray url = QUrl::fromLocalFile(red).toEncoded();
    const struct {
        const char *name;
        QByteArray document;
    } cases[] = {
        {"image.svg", svg(100, 50, Blue,
                          "<image x='0' y='0' width='100' height='50' xlink:href='" + url + "'/>")},
        {"relative.svg", svg(100, 50, Blue, "<image width='100' height='50' href='red.png'/>")},
        {"style.svg", "<?xml-stylesheet type=\"text/css\" href=\"" +
                          dir.filePath("red.css").toUtf8() + "\"?>" + svg(100, 50, Blue)},
    };
    TImgUtil util;
    for (const auto &c : cases) {
        writeFile(dir.filePath(QLatin1String(c.name)), c.document);
        ASSERT_EQ(util.LoadImage(dir.filePath(QLatin1String(c.name)), 70, 51), 0) << c.name;
        EXPECT_TRUE(near(util.Bitmap().pixelColor(35, 17), Blue, 12)) << c.name;
    }
    // A picture inside the document itself is drawn.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        solidImage(100, 50, Red).save(&buffer, "png");
    }
    writeFile(dir.filePath("inline.svg"),
              svg(100, 50, Blue,
                  "<image width='100' height='50' xlink:href='data:image/png;base64," +
                      png.toBase64() + "'/>"));
    ASSERT_EQ(util.LoadImage(dir.filePath("inline.svg"), 70, 51), 0);
    EXPECT_TRUE(near(util.Bitmap().pixelColor(35, 17), Red, 12));
}

TEST(FileKindsHostileTest, EntitiesAndBombsGiveTheIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a0 'ha'>";
    for (int i = 1; i < 10; ++i)
        laughs +=
            QStringLiteral("<!ENTITY a%1 '&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;'>")
                .arg(i)
                .arg(i - 1)
                .toUtf8();
    laughs +=
        "]><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><text>&a9;</text></svg>";
    // A PNG whose header claims 100 000 x 100 000 pixels.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        solidImage(4, 4, Red).save(&buffer, "png");
    }
    qToBigEndian<quint32>(100000, png.data() + 16);
    qToBigEndian<quint32>(100000, png.data() + 20);
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 17)),
        png.data() + 29);
    // A picture that codes to many bytes: every pixel different.
    QImage noise(200, 100, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245 + 12345;
            noise.setPixel(x, y, seed >> 8);
        }
    const QByteArray noisyJxl = jxlBytes(noise);
    // An SVGZ that inflates to far more than any drawing.
    const QByteArray inflating = gzipped(svg(10, 10, Red, QByteArray(80 * 1024 * 1024, ' ')));
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"laughs.svg", laughs},
        {"huge.png", png},
        {"bomb.svgz", inflating},
        {"text.mkv", QByteArray(256 * 1024, '\0')},
        // 541 bytes whose one tile's stream declares a 14441 x 27759 frame.
        {"huge-tile.heic", readFile(testsupport::dataPath(QStringLiteral("heif-huge-tile.heic")))},
        // 540 bytes: a 35 x 16400 picture whose grid canvas states 6144 x 13824.
        {"huge-canvas.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-huge-canvas.heic")))},
        // The same canvas, its grid data located one byte into the meta box's
        // item data so that its last byte lies past it (libheif reads it so).
        {"canvas-past-idat.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-canvas-past-idat.heic")))},
        // 4 KB stating an 8150 x 8150 picture in every box.
        {"huge-picture.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-huge-picture.heic")))},
        // 3.6 KB whose 40 x 40 grid names one 64 x 64 tile in every cell.
        {"many-tiles.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-many-tiles.heic")))},
        // Identity items whose source has no item info, or is of a type that
        // is no picture: libheif 1.15 would stop the program on an assertion.
        {"missing-source.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-missing-source.heic")))},
        {"unknown-source.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-unknown-source.heic")))},
        // The same whose reference box states a wrong size (libheif reads its
        // fields regardless).
        {"odd-reference.heic",
         readFile(testsupport::dataPath(QStringLiteral("heif-odd-reference.heic")))},
        // 407 bytes of FLV whose frames state 4108 x 8765 pixels.
        {"huge-frames.flv",
         readFile(testsupport::dataPath(QStringLiteral("video-huge-frames.flv")))},
        // 565 bytes whose bitmap preview states 65499 x 1044 pixels.
        {"huge-preview.dng",
         readFile(testsupport::dataPath(QStringLiteral("raw-huge-preview.dng")))},
        // A DNG whose preview claims 30 000 x 30 000 pixels (its JPEG is
        // small), one without a preview, and a JPEG XL file cut inside its
        // pixel data.
        {"huge.dng", dng({jpegBytes(solidImage(80, 40, Red)), true, {30000, 30000}, 1})},
        {"none.dng", dng({})},
        {"cut.jxl", noisyJxl.left(noisyJxl.size() * 3 / 5)},
    };
    TImgUtil util;
    for (const auto &c : cases) {
        writeFile(dir.filePath(QLatin1String(c.name)), c.content);
        EXPECT_EQ(util.LoadImage(dir.filePath(QLatin1String(c.name)), 70, 51), -1) << c.name;
        EXPECT_EQ(util.Bitmap().size(), QSize(32, 32)) << c.name;
    }
    EXPECT_TRUE(SelfContainedSvg(laughs).isEmpty());
    // The loader still reads good files of those kinds afterwards.
    if (HaveRawDecoder()) {
        ASSERT_TRUE(dngWithJpeg(solidImage(80, 40, Red))(dir.filePath("good.dng")));
        EXPECT_EQ(util.LoadImage(dir.filePath("good.dng"), 70, 51), 0);
    }
    if (HaveJxlDecoder() && !noisyJxl.isEmpty()) {
        writeFile(dir.filePath("good.jxl"), noisyJxl);
        EXPECT_EQ(util.LoadImage(dir.filePath("good.jxl"), 70, 51), 0);
        EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()), QSize(200, 100));
    }
}

// Drawings whose <use> references multiply the work (ten levels of ten
// uses: 10^10 draws), refer to themselves, or nest deeper than the renderer's
// recursion can go (in an SVGZ of a few kilobytes) are refused before they
// are drawn; drawings of real size drawn through the same references are not.
TEST(FileKindsHostileTest, SvgWorkIsBoundedBeforeDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Level 0 is one small square; level i draws level i - 1 `fan` times.
    auto fanOut = [](int levels, int fan, const char *href) {
        QByteArray defs = "<defs><rect id='l0' width='1' height='1' fill='#0000ff'/>";
        for (int level = 1; level <= levels; ++level) {
            defs += "<g id='l" + QByteArray::number(level) + "'>";
            for (int i = 0; i < fan; ++i)
                defs += "<use " + QByteArray(href) + "='#l" + QByteArray::number(level - 1) +
                        "' x='" + QByteArray::number(i % 2) + "'/>";
            defs += "</g>";
        }
        return svg(100, 50, Red,
                   defs + "</defs><use xlink:href='#l" + QByteArray::number(levels) + "'/>");
    };
    auto nested = [](int depth) {
        return svg(100, 50, Red,
                   QByteArray("<g>").repeated(depth) +
                       "<rect width='1' height='1' fill='#0000ff'/>" +
                       QByteArray("</g>").repeated(depth));
    };
    const struct {
        const char *name;
        QByteArray content;
        bool drawn;
    } cases[] = {
        {"use-bomb.svg", fanOut(10, 10, "xlink:href"), false},
        {"use-bomb-href.svg", fanOut(10, 10, "href"), false},
        {"use-cycle.svg", svg(100, 50, Red, "<g id='a'><use href='#a'/></g>"), false},
        {"use-mutual.svg",
         svg(100, 50, Red, "<g id='a'><use href='#b'/></g><g id='b'><use href='#a'/></g>"), false},
        {"deep.svgz", gzipped(nested(200000)), false},
        {"uses.svg", fanOut(3, 10, "xlink:href"), true},
        {"nested.svgz", gzipped(nested(100)), true},
    };
    TImgUtil util;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before any drawing: refused drawings would take hours.
        ASSERT_EQ(SelfContainedSvg(c.content).isEmpty(), !c.drawn);
        writeFile(dir.filePath(QLatin1String(c.name)), c.content);
        EXPECT_EQ(util.LoadImage(dir.filePath(QLatin1String(c.name)), 70, 51), c.drawn ? 0 : -1);
        if (c.drawn) {
            EXPECT_TRUE(near(util.Bitmap().pixelColor(35, 17), Red, 12));
        } else {
            EXPECT_EQ(util.Bitmap().size(), QSize(32, 32));
        }
    }
}

namespace
{

// Writes bit fields, most significant bit first, and Exp-Golomb numbers.
class BitWriter
{
public:
    BitWriter &bits(quint64 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (at % 8 == 0)
                bytes.append('\0');
            // Fields wider than 64 bits are zeros at the top.
            if (i < 64 && ((value >> i) & 1))
                bytes[bytes.size() - 1] = char(quint8(bytes.back()) | 0x80 >> (at % 8));
            ++at;
        }
        return *this;
    }
    BitWriter &golomb(quint64 value)
    {
        int length = 0;
        while ((value + 1) >> (length + 1))
            ++length;
        return bits(0, length).bits(value + 1, length + 1);
    }
    QByteArray bytes;
    int at = 0;
};

// An HEVC sequence parameter set NAL unit (header included) declaring
// `width` x `height`, with `subLayers` sub-layers that state a profile and a
// level each; the general profile's flags are zeros, so the unit carries
// emulation prevention bytes as real ones do.
QByteArray hevcSps(int width, int height, int subLayers)
{
    BitWriter w;
    w.bits(0, 4).bits(quint64(subLayers), 3).bits(1, 1);
    w.bits(1, 8).bits(0, 80).bits(90, 8); // general profile, its flags, level
    for (int i = 0; i < subLayers; ++i)
        w.bits(3, 2);
    if (subLayers > 0)
        w.bits(0, 2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        w.bits(1, 8).bits(0, 80).bits(90, 8);
    w.golomb(0).golomb(1).golomb(quint64(width)).golomb(quint64(height)).bits(1, 8);
    QByteArray escaped("\x42\x01");
    int zeros = 0;
    for (char c : w.bytes) {
        if (zeros == 2 && quint8(c) <= 3) {
            escaped.append('\x03');
            zeros = 0;
        }
        escaped.append(c);
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return escaped;
}

QByteArray withLength(const QByteArray &unit, int lengthBytes)
{
    QByteArray out;
    for (int i = lengthBytes - 1; i >= 0; --i)
        out.append(char(unit.size() >> (8 * i)));
    return out + unit;
}

// An hvcC payload: the fixed fields, then one array of `units`.
QByteArray hvcC(const QList<QByteArray> &units)
{
    QByteArray out(22, '\0');
    out.append('\x01').append('\x21').append('\0').append(char(units.size()));
    for (const QByteArray &unit : units)
        out += withLength(unit, 2);
    return out;
}

// An AV1 sequence header OBU declaring frames up to `width` x `height`:
// a reduced still-picture header, or a full one with timing, a decoder model
// and two operating points.
QByteArray av1SequenceHeader(int width, int height, bool reduced)
{
    BitWriter w;
    w.bits(0, 3).bits(1, 1).bits(reduced ? 1 : 0, 1);
    if (reduced) {
        w.bits(8, 5);
    } else {
        w.bits(1, 1).bits(1, 32).bits(25, 32).bits(1, 1).golomb(0); // timing, equal interval
        w.bits(1, 1).bits(4, 5).bits(1, 32).bits(4, 5).bits(4, 5);  // decoder model
        w.bits(1, 1).bits(1, 5);                                    // display delay, 2 points
        for (int i = 0; i < 2; ++i)
            w.bits(0x101, 12)
                .bits(9, 5)
                .bits(0, 1)
                .bits(1, 1)
                .bits(0, 10)
                .bits(1, 1)
                .bits(1, 1)
                .bits(3, 4);
    }
    w.bits(15, 4).bits(15, 4).bits(quint64(width - 1), 16).bits(quint64(height - 1), 16);
    w.bits(0, 16); // what follows in a real header
    QByteArray obu("\x0a");
    obu.append(char(w.bytes.size()));
    return obu + w.bytes;
}

} // namespace

// What the decoder will be asked to decode is read from the streams as the
// decoder reads them: parameter sets in the configuration and in the item's
// own data (the largest counts), escaped bytes, sub-layers, every header form.
TEST(FileKindsHostileTest, HeifStreamsStateTheirFrameSize)
{
    const QByteArray small = hevcSps(64, 64, 0);
    EXPECT_EQ(HevcCodedSize(hvcC({small}), {}), QSize(64, 64));
    EXPECT_EQ(HevcCodedSize(hvcC({hevcSps(6144, 13824, 2)}), {}), QSize(6144, 13824));
    // A later parameter set in the item's data, after a slice.
    const QByteArray data =
        withLength(QByteArray("\x26\x01\xaf"), 4) + withLength(hevcSps(14441, 27759, 0), 4);
    EXPECT_EQ(HevcCodedSize(hvcC({small}), data), QSize(14441, 27759));
    EXPECT_FALSE(HevcCodedSize(hvcC({}), withLength(QByteArray("\x26\x01"), 4)).isValid());
    // Cut short: nothing is read past the end.
    EXPECT_FALSE(HevcCodedSize(hvcC({small.left(8)}), {}).isValid());

    EXPECT_EQ(Av1CodedSize(QByteArray(4, '\x81') + av1SequenceHeader(35, 16400, true), {}),
              QSize(35, 16400));
    const QByteArray temporalDelimiter("\x12\x00", 2);
    EXPECT_EQ(Av1CodedSize({}, temporalDelimiter + av1SequenceHeader(6144, 13824, false)),
              QSize(6144, 13824));
    EXPECT_FALSE(Av1CodedSize({}, temporalDelimiter).isValid());
    EXPECT_FALSE(Av1CodedSize({}, av1SequenceHeader(6144, 13824, false).left(6)).isValid());

    // Sequence headers as encoders write them (a 4000 x 3000 frame through
    // FFmpeg): no timing info, so no decoder model flag either.
    for (const char *header : {"0a0c00000082efe7eeddcaf90040",        // libaom
                               "0a0c00000082efe7eedcfbf90040",        // SVT-AV1
                               "0a0f000000faefe7eedc42151020202140"}) // rav1e
        EXPECT_EQ(Av1CodedSize({}, QByteArray::fromHex(header)), QSize(4000, 3000)) << header;
}

// The badge of a new kind follows the DispImage bit its table row names.
TEST(FileKindsTableTest, NewKindsBorrowTheBadgeBitsOfTheFirstKinds)
{
    EXPECT_EQ(BadgeBit(iitPicture), DispImageBit(iitBmp));
    EXPECT_EQ(BadgeBit(iitVideo), DispImageBit(iitAvi));
    EXPECT_EQ(BadgeBit(iitJpeg), DispImageBit(iitJpeg));
    EXPECT_EQ(BadgeBit(iitRaw), DispImageBit(iitJpeg));
    EXPECT_EQ(BadgeBit(iitJxl), DispImageBit(iitJpeg));
    for (TImageType kind : {iitNone, iitIco, iitCur, iitAni, iitExe, iitDll, iitDir})
        EXPECT_TRUE(IsIconKind(kind)) << kind;
    for (TImageType kind : {iitSusie, iitBmp, iitJpeg, iitEmf, iitWmf, iitHtml, iitTxt, iitEml,
                            iitCustom, iitAvi, iitPicture, iitSvg, iitVideo, iitRaw, iitJxl})
        EXPECT_FALSE(IsIconKind(kind)) << kind;
    TImgUtil util;
    int status = -1;
    EXPECT_EQ(util.DetectImageType("/x/Shot.PNG", &status), iitPicture);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(util.DetectImageType("/x/clip.MKV"), iitVideo);
    EXPECT_EQ(util.DetectImageType("/x/clip.avi"), iitAvi);
    EXPECT_EQ(util.DetectImageType("/x/a.svgz"), iitSvg);
    for (const char *name : {"/x/IMG_1.CR2", "/x/a.cr3", "/x/a.nef", "/x/a.arw", "/x/a.dng",
                             "/x/a.orf", "/x/a.rw2", "/x/a.raf"})
        EXPECT_EQ(util.DetectImageType(QLatin1String(name)), iitRaw) << name;
    EXPECT_EQ(util.DetectImageType("/x/a.jxl"), iitJxl);
}
