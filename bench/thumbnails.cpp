// Thumbnail throughput of the image loader: 70 x 51 igtPreview thumbnails of
// a folder of JPEG photos and a folder of BMP captures, and the time
// libjpeg-turbo alone needs to decode the same JPEGs at 1/8.
//
//   bench_thumbnails make DIR [COUNT]   write COUNT (200) 4000 x 3000 JPEG
//                                       photos to DIR/jpeg and 720 x 540
//                                       BMP files to DIR/bmp
//   bench_thumbnails jpeg DIR           thumbnails of DIR/jpeg/*.jpg
//   bench_thumbnails bmp DIR            thumbnails of DIR/bmp/*.bmp
//   bench_thumbnails decode DIR         libjpeg-turbo alone, 1/8, fast DCT
//
// Each run prints one line "<what> files=N seconds=S per_second=R
// peak_rss_mb=M"; bench/thumbnails_compare.sh runs them beside vipsthumbnail
// and ImageMagick.
#include "imgutils/ImgUtil.h"
#include "platform/jpeg/JpegEncoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace
{

constexpr int BoxWidth = 70;
constexpr int BoxHeight = 51;

// A photograph-like picture: smooth gradients, soft shapes and fine grain,
// so that it compresses like a camera picture rather than a flat colour.
QImage photo(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    unsigned noise = 2166136261u ^ unsigned(seed);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 27) - 16;
            const double fx = x * (0.002 + seed * 0.0001), fy = y * 0.003;
            const int r = int(128 + 90 * std::sin(fx + seed) * std::cos(fy)) + grain;
            const int g = int(128 + 80 * std::sin(fx * 1.7 + fy * 0.5)) + grain;
            const int b = int(110 + 70 * std::cos(fy * 2.1 - fx)) + grain;
            row[3 * x] = uchar(qBound(0, r, 255));
            row[3 * x + 1] = uchar(qBound(0, g, 255));
            row[3 * x + 2] = uchar(qBound(0, b, 255));
        }
    }
    return img;
}

QStringList filesIn(const QString &dir, const char *pattern)
{
    QStringList out;
    for (const QString &name :
         QDir(dir).entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name))
        out << dir + QLatin1Char('/') + name;
    return out;
}

double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void report(const char *what, int files, double seconds)
{
    std::printf("%s files=%d seconds=%.3f per_second=%.1f peak_rss_mb=%.1f\n", what, files, seconds,
                files / seconds, peakRssMb());
}

int make(const QString &dir, int count)
{
    QDir().mkpath(dir + "/jpeg");
    QDir().mkpath(dir + "/bmp");
    const platform::JpegEncoder encoder(90);
    const int distinct = 8; // copies of a few pictures; decoding cost is the same
    std::vector<QByteArray> jpegs;
    std::vector<QImage> captures;
    for (int i = 0; i < distinct; ++i) {
        jpegs.push_back(encoder.encode(photo(4000, 3000, i)));
        captures.push_back(photo(720, 540, i + 100));
    }
    for (int i = 0; i < count; ++i) {
        QFile f(QStringLiteral("%1/jpeg/photo%2.jpg").arg(dir).arg(i, 3, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpegs[size_t(i % distinct)]) < 0)
            return 1;
        if (!captures[size_t(i % distinct)].save(
                QStringLiteral("%1/bmp/cap%2.bmp").arg(dir).arg(i, 3, 10, QLatin1Char('0')), "BMP"))
            return 1;
    }
    return 0;
}

int thumbnails(const QStringList &files, const char *what)
{
    imgutils::TImgUtil util;
    util.SetGetType(imgutils::igtPreview);
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : files) {
        if (util.LoadImage(file, BoxWidth, BoxHeight) != 0 || util.Bitmap().width() > BoxWidth) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(file));
            return 1;
        }
    }
    report(what, int(files.size()), timer.nsecsElapsed() / 1e9);
    return 0;
}

// The same JPEGs decoded by libjpeg-turbo alone: file read, 1/8 scale, fast
// integer DCT, no smooth upsampling, rows into one buffer, nothing else.
int decodeAlone(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<unsigned char> rows;
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray data = f.readAll();
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * 3;
        rows.resize(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = rows.data() + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
    }
    report("libjpeg_decode_1/8", int(files.size()), timer.nsecsElapsed() / 1e9);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s make|jpeg|bmp|decode DIR [COUNT]\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("make"))
        return make(dir, argc > 3 ? std::atoi(argv[3]) : 200);
    if (mode == QLatin1String("jpeg"))
        return thumbnails(filesIn(dir + "/jpeg", "*.jpg"), "ours_jpeg");
    if (mode == QLatin1String("bmp"))
        return thumbnails(filesIn(dir + "/bmp", "*.bmp"), "ours_bmp");
    if (mode == QLatin1String("decode"))
        return decodeAlone(filesIn(dir + "/jpeg", "*.jpg"));
    return 2;
}
