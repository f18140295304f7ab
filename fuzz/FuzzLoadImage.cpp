// Feeds arbitrary bytes to TImgUtil::LoadImage as a file of each decoded
// kind. The first input byte picks the extension and the fitting mode; the
// rest is the file's content. Built with FUZZ_ONLY_EXTENSION, every input is
// a file of that one kind, whole, fitted as a preview. With FUZZ_EXTENSIONS
// set in the environment (comma-separated, e.g. "svg,svgz"), the first byte
// picks among those extensions only, so that a run stays on one family of
// decoders (make_corpus.sh writes a seed folder for each family). Any crash,
// sanitizer report, hang or huge allocation is a finding; every result code is
// fine.
#include "imgutils/ImgUtil.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace
{

#ifndef FUZZ_ONLY_EXTENSION
// New kinds go at the end, so that the first byte of an existing seed keeps
// its extension. libraw tells the RAW formats apart by their content, not
// their name: one RAW extension reaches all of them.
const char *const Extensions[] = {
    "bmp", "jpg", "jpeg", "emf",  "wmf", "html", "htm", "eml",  "txt",  "avi", "ico", "cur",
    "png", "gif", "tif",  "webp", "tga", "icns", "ppm", "svg",  "svgz", "mp4", "mkv", "webm",
    "mpg", "ts",  "wmv",  "flv",  "3gp", "ogv",  "mov", "heic", "avif", "dng", "jxl"};
#endif

// Built in one constructor, so that the statics Qt registers while starting
// are destroyed after it at exit.
struct Fixture {
    Fixture(int *argc, char **argv) : app(*argc, argv) {}
    QGuiApplication app;
    QTemporaryDir dir;
    imgutils::TImgUtil util;
    // The extensions the first byte picks from.
    QStringList extensions;
};

Fixture *TheFixture = nullptr;

Fixture &fixture()
{
    return *TheFixture;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static Fixture fixture(argc, *argv);
    TheFixture = &fixture;
#ifndef FUZZ_ONLY_EXTENSION
    const QString family = qEnvironmentVariable("FUZZ_EXTENSIONS");
    if (!family.isEmpty()) {
        fixture.extensions = family.split(QLatin1Char(','), Qt::SkipEmptyParts);
    } else {
        for (const char *extension : Extensions)
            fixture.extensions << QLatin1String(extension);
    }
    if (fixture.extensions.isEmpty())
        std::abort();
#endif
    // One-time start-up work (the icon theme, the font database) is done here,
    // so that it does not count against the first inputs' time limit.
    for (const char *name : {"warm.txt", "warm.html", "warm.unknown"}) {
        const QString path = fixture.dir.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("<p>warm</p>\n") < 0)
            std::abort();
        file.close();
        fixture.util.LoadImage(path, 70, 51);
    }
    // The picture decoders' own first-use set-up too.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const char *format : {"jpg", "bmp", "ico", "png", "tif", "webp"}) {
        const QString path = fixture.dir.filePath(QStringLiteral("warm.") + QLatin1String(format));
        if (!picture.save(path, format))
            std::abort();
        fixture.util.LoadImage(path, 70, 51);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
#ifdef FUZZ_ONLY_EXTENSION
    const QString path = f.dir.filePath(QStringLiteral("input." FUZZ_ONLY_EXTENSION));
    const imgutils::TGetType getType = imgutils::igtPreview;
    const uint8_t *content = data;
    const size_t length = size;
#else
    if (size < 1)
        return 0;
    const int pick = data[0];
    const int count = int(f.extensions.size());
    const QString path = f.dir.filePath(QStringLiteral("input.") + f.extensions[pick % count]);
    const uint8_t *content = data + 1;
    const size_t length = size - 1;
    const auto getType = imgutils::TGetType((pick / count) % 4);
#endif
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(content), qint64(length));
    }
    f.util.SetGetType(getType);
    f.util.LoadImage(path, 70, 51);
    return 0;
}
