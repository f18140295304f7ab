// The desktop's shared thumbnail cache: entry names as the desktop's libraries
// make them, entries checked by an independent PNG reader, which entries are
// used and which are rendered again and replaced, failure records, and the
// folders that get no entries.
#include "imgutils/SharedThumbCache.h"
#include "PermissionsEnforced.h"
#include "PngBomb.h"
#include "TestSupport.h"
#include "imgutils/DeferredWrites.h"
#include "imgutils/ImgUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <map>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// GIO names a member "signals", which Qt defines as a word of its own.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#if defined(__SANITIZE_ADDRESS__)
// This program runs a load out of memory on purpose: AddressSanitizer's
// allocator then returns null, as the C library's does, instead of ending the
// program.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

using imgutils::TImgUtil;
using imgutils::TSharedThumbCache;
using testsupport::solidImage;

namespace
{

// What libpng itself reads from a PNG file: its size and every text chunk
// (before and after the picture data).
struct TPngFacts {
    bool Ok = false;
    int Width = 0;
    int Height = 0;
    std::map<std::string, std::string> Text;
};

void collectText(png_structp png, png_infop info, TPngFacts &facts)
{
    png_textp text = nullptr;
    int count = 0;
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i)
        facts.Text[text[i].key] = std::string(text[i].text, text[i].text_length);
}

TPngFacts readWithLibpng(const QString &path)
{
    TPngFacts facts;
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr)
        return facts;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        facts.Width = int(png_get_image_width(png, info));
        facts.Height = int(png_get_image_height(png, info));
        collectText(png, info, facts);
        png_set_expand(png);
        png_set_strip_16(png);
        png_read_update_info(png, info);
        std::vector<png_byte> row(png_get_rowbytes(png, info));
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < facts.Height; ++y)
                png_read_row(png, row.data(), nullptr);
        png_read_end(png, end);
        collectText(png, end, facts);
        facts.Ok = true;
    }
    png_destroy_read_struct(&png, &info, &end);
    std::fclose(file);
    return facts;
}

std::string glibUri(const QString &path)
{
    gchar *uri = g_filename_to_uri(QFile::encodeName(path).constData(), nullptr, nullptr);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

void setMTime(const QString &path, std::time_t when)
{
    const struct utimbuf times {
        when, when
    };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

int modeOf(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

bool isColour(const QImage &image, QColor colour)
{
    if (image.isNull())
        return false;
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(centre.red() - colour.red()) < 8 &&
           std::abs(centre.green() - colour.green()) < 8 &&
           std::abs(centre.blue() - colour.blue()) < 8;
}

class SharedThumbCacheTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(cacheHome.isValid());
        cache = std::make_shared<TSharedThumbCache>(cacheHome.filePath("thumbnails"), "vostrel",
                                                    "1.0", QStringList{noStore.path()});
        util.SetSharedCache(cache);
        util.SetIconFallback(false);
    }
    QString Picture(const QString &name, int w = 400, int h = 300, QColor c = Qt::red)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(solidImage(w, h, c).save(path, "BMP"));
        return path;
    }
    QString EntryOf(const QString &path, int pixels = 128) const
    {
        return cache->EntryPath(TSharedThumbCache::Describe(path).Uri, pixels);
    }
    // A hand-made entry for `path` of one colour, with the given keys.
    void PlantEntry(const QString &path, QColor colour, const QString &uri, qint64 mtime)
    {
        QImage entry = solidImage(128, 96, colour);
        entry.setText("Thumb::URI", uri);
        entry.setText("Thumb::MTime", QString::number(mtime));
        const QString target = EntryOf(path);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(entry.save(target, "PNG"));
    }
    int Load(const QString &path) { return util.LoadImage(path, 70, 51); }

    QTemporaryDir files, cacheHome, noStore;
    std::shared_ptr<TSharedThumbCache> cache;
    TImgUtil util;
};

} // namespace

TEST(SharedThumbNames, UrisAndEntryNamesMatchTheDesktopLibraries)
{
    for (const char *name : {"/home/u/plain.jpg", "/home/u/with space.bmp", "/h/100%.jpg",
                             "/h/a#b?c;d.jpg", "/h/[x]{y}|z^`\".bmp", "/h/!$&'()*+,=@~_-.jpg",
                             "/h/Ünïcödé 日本.jpg", "/h/tab\there.jpg"}) {
        const QString path = QString::fromUtf8(name);
        EXPECT_EQ(TSharedThumbCache::UriOf(path).toStdString(), glibUri(path)) << name;
    }
    // The example of the standard's own text.
    EXPECT_EQ(TSharedThumbCache::EntryName("file:///home/jens/photos/me.png"),
              "c6ee772d9e49320e97ec29a7eb5b1697.png");
}

TEST(SharedThumbNames, TheSmallestSizeFolderThatCoversTheBox)
{
    const struct {
        int w, h, pixels;
        const char *folder;
    } cases[] = {{70, 51, 128, "normal"},    {128, 20, 128, "normal"},
                 {129, 51, 256, "large"},    {140, 102, 256, "large"},
                 {300, 512, 512, "x-large"}, {1000, 1024, 1024, "xx-large"},
                 {1025, 10, 0, ""},          {0, 0, 0, ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(TSharedThumbCache::FolderPixels(c.w, c.h), c.pixels) << c.w << "x" << c.h;
        EXPECT_EQ(TSharedThumbCache::FolderName(c.pixels), c.folder) << c.w << "x" << c.h;
    }
}

TEST_F(SharedThumbCacheTest, AWrittenEntryFollowsTheStandard)
{
    const QString path = Picture("photo.bmp", 400, 300, Qt::blue);
    setMTime(path, 1700000000);
    ASSERT_EQ(Load(path), 0);
    // The size a direct render gets, though it was fitted from the entry.
    EXPECT_EQ(util.Bitmap().size(), TImgUtil::FittedSize(imgutils::igtPreview, 400, 300, 70, 51));

    const QString entry = EntryOf(path);
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_EQ(QFileInfo(entry).path(), cacheHome.filePath("thumbnails/normal"));
    const TPngFacts facts = readWithLibpng(entry);
    ASSERT_TRUE(facts.Ok);
    EXPECT_EQ(facts.Width, 128);
    EXPECT_EQ(facts.Height, 96);
    EXPECT_EQ(facts.Text.at("Thumb::URI"), glibUri(path));
    EXPECT_EQ(facts.Text.at("Thumb::MTime"), "1700000000");
    EXPECT_EQ(facts.Text.at("Thumb::Size"), std::to_string(QFileInfo(path).size()));
    EXPECT_EQ(facts.Text.at("Thumb::Mimetype"), "image/bmp");
    EXPECT_EQ(facts.Text.at("Thumb::Image::Width"), "400");
    EXPECT_EQ(facts.Text.at("Software").rfind("vostrel", 0), 0u);
    EXPECT_EQ(modeOf(entry), 0600);
    EXPECT_EQ(modeOf(cacheHome.filePath("thumbnails")), 0700);
    EXPECT_EQ(modeOf(cacheHome.filePath("thumbnails/normal")), 0700);
    // Nothing but the entry is left in the folder (no temporary file).
    EXPECT_EQ(QDir(cacheHome.filePath("thumbnails/normal"))
                  .entryList(QDir::Files | QDir::Hidden | QDir::System)
                  .size(),
              1);
}

// With a writer for later, the thumbnail is there at once and its entry comes
// when the writer gets to it; a full backlog writes at once; whatever is
// still waiting when the writer goes away is written, not lost.
TEST_F(SharedThumbCacheTest, EntriesWrittenLaterAreWrittenAllTheSame)
{
    const QString later = Picture("later.bmp", 400, 300, Qt::green);
    const QString now = Picture("now.bmp", 400, 300, Qt::blue);
    // Room for one entry's picture (128 x 96, 24 bits) while another waits.
    auto writes = std::make_shared<imgutils::TDeferredWrites>(128 * 96 * 3);
    // A job that holds the writer until released, so that what is posted
    // after it waits; the test goes on once it runs (the backlog is empty).
    std::promise<void> started, release;
    std::function<void()> hold = [&started, released = release.get_future().share()] {
        started.set_value();
        released.wait();
    };
    ASSERT_TRUE(writes->Post(hold, 0));
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    util.SetDeferredWrites(writes);
    // The writer travels with the settings a worker's loader is made from;
    // the files are loaded as a worker loads them.
    std::unique_ptr<TImgUtil> worker = util.CloneSettings();
    EXPECT_EQ(worker->DeferredWrites(), writes);

    ASSERT_EQ(worker->LoadImage(later, 70, 51), 0);
    EXPECT_TRUE(isColour(worker->Bitmap(), Qt::green));
    EXPECT_FALSE(QFileInfo::exists(EntryOf(later))); // waiting behind the held job
    ASSERT_EQ(worker->LoadImage(now, 70, 51), 0);    // no room for a second: written by the loader
    EXPECT_TRUE(isColour(worker->Bitmap(), Qt::blue));
    EXPECT_TRUE(readWithLibpng(EntryOf(now)).Ok);

    release.set_value();
    util.SetDeferredWrites(nullptr);
    worker.reset();
    writes.reset(); // the last owner: writes what waits, then ends
    const TPngFacts facts = readWithLibpng(EntryOf(later));
    ASSERT_TRUE(facts.Ok);
    EXPECT_EQ(facts.Text.at("Thumb::URI"), glibUri(later));
    QImage entry;
    ASSERT_TRUE(entry.load(EntryOf(later), "PNG"));
    EXPECT_TRUE(isColour(entry, Qt::green));
}

TEST_F(SharedThumbCacheTest, AMatchingEntryIsUsedWithoutDecodingTheFile)
{
    const QString path = Picture("photo.bmp");
    setMTime(path, 1700000000);
    PlantEntry(path, Qt::green, QString::fromLatin1(TSharedThumbCache::UriOf(path)), 1700000000);
    ASSERT_EQ(Load(path), 0);
    EXPECT_TRUE(isColour(util.Bitmap(), Qt::green));
    // Fitted from the entry's 128 x 96, which tells no source size.
    EXPECT_EQ(util.Bitmap().size(), TImgUtil::FittedSize(imgutils::igtPreview, 128, 96, 70, 51));
    // A wider box takes the next size folder, which has no entry: rendered.
    ASSERT_EQ(util.LoadImage(path, 200, 150), 0);
    EXPECT_TRUE(isColour(util.Bitmap(), Qt::red));
}

TEST_F(SharedThumbCacheTest, TheSizeFolderCoversTheBoxInDevicePixels)
{
    // A 1600 x 1200 picture, so that every folder's entry is a reduction.
    const QString path = Picture("wide.bmp", 1600, 1200);
    const struct {
        int box;
        double ratio;
        int pixels; // 0: no folder covers the box, nothing is stored
    } cases[] = {{100, 1.0, 128},  {100, 2.0, 256},  {100, 1.5, 256}, {64, 2.0, 128},
                 {200, 1.25, 256}, {300, 2.0, 1024}, {600, 2.0, 0}};
    for (const auto &c : cases) {
        QDir(cacheHome.filePath("thumbnails")).removeRecursively();
        util.SetDevicePixelRatio(c.ratio);
        // The ratio travels with the settings a worker's loader is made from.
        EXPECT_EQ(util.CloneSettings()->DevicePixelRatio(), c.ratio);
        ASSERT_EQ(util.LoadImage(path, c.box, c.box), 0) << c.box << " at " << c.ratio;
        // The cell still gets the picture fitted to its box in logical pixels.
        EXPECT_EQ(util.Bitmap().size(),
                  TImgUtil::FittedSize(imgutils::igtPreview, 1600, 1200, c.box, c.box))
            << c.box << " at " << c.ratio;
        QStringList stored;
        for (int pixels : {128, 256, 512, 1024}) {
            if (QFileInfo::exists(EntryOf(path, pixels)))
                stored << QString::number(pixels);
        }
        EXPECT_EQ(stored, c.pixels ? QStringList{QString::number(c.pixels)} : QStringList{})
            << c.box << " at " << c.ratio;
        if (c.pixels) {
            const TPngFacts facts = readWithLibpng(EntryOf(path, c.pixels));
            EXPECT_EQ(facts.Width, c.pixels) << c.box << " at " << c.ratio;
        }
    }
}

TEST_F(SharedThumbCacheTest, StaleForeignOrDamagedEntriesAreRenderedAgainAndReplaced)
{
    const struct {
        const char *what;
        std::function<void(SharedThumbCacheTest &, const QString &)> plant;
    } cases[] = {
        {"stale mtime",
         [](SharedThumbCacheTest &t, const QString &p) {
             t.PlantEntry(p, Qt::green, QString::fromLatin1(TSharedThumbCache::UriOf(p)),
                          1600000000);
         }},
        {"another file's uri",
         [](SharedThumbCacheTest &t, const QString &p) {
             t.PlantEntry(p, Qt::green, "file:///somewhere/else.bmp", 1700000000);
         }},
        {"no keys",
         [](SharedThumbCacheTest &t, const QString &p) {
             QDir().mkpath(QFileInfo(t.EntryOf(p)).path());
             ASSERT_TRUE(solidImage(128, 96, Qt::green).save(t.EntryOf(p), "PNG"));
         }},
        {"truncated",
         [](SharedThumbCacheTest &t, const QString &p) {
             t.PlantEntry(p, Qt::green, QString::fromLatin1(TSharedThumbCache::UriOf(p)),
                          1700000000);
             QFile entry(t.EntryOf(p));
             ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
             ASSERT_TRUE(entry.resize(entry.size() - 30));
         }},
        {"not a png",
         [](SharedThumbCacheTest &t, const QString &p) {
             QDir().mkpath(QFileInfo(t.EntryOf(p)).path());
             testsupport::writeFile(t.EntryOf(p), "GIF89a and then nothing");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Picture(QStringLiteral("p.bmp"));
        setMTime(path, 1700000000);
        c.plant(*this, path);
        ASSERT_EQ(Load(path), 0);
        EXPECT_TRUE(isColour(util.Bitmap(), Qt::red));
        TPngFacts facts = readWithLibpng(EntryOf(path));
        ASSERT_TRUE(facts.Ok);
        EXPECT_EQ(facts.Text["Thumb::URI"], glibUri(path));
        EXPECT_EQ(facts.Text["Thumb::MTime"], "1700000000");
        QFile::remove(EntryOf(path));
    }
}

TEST_F(SharedThumbCacheTest, AFailureIsNotTriedAgainUntilTheFileChanges)
{
    const QString path = Picture("bad.bmp", 40, 30, Qt::red);
    const QByteArray good = testsupport::readFile(path);
    QByteArray bad = good;
    bad[0] = 'X'; // same size, no bitmap signature
    testsupport::writeFile(path, bad);
    setMTime(path, 1700000000);
    EXPECT_NE(Load(path), 0);
    const QString record = cacheHome.filePath("thumbnails/fail/vostrel-1.0/") +
                           TSharedThumbCache::EntryName(TSharedThumbCache::UriOf(path));
    ASSERT_TRUE(QFileInfo::exists(record));
    EXPECT_EQ(readWithLibpng(record).Text["Thumb::URI"], glibUri(path));
    EXPECT_FALSE(QFileInfo::exists(EntryOf(path)));

    // Good bytes under the same size and time: the record still holds.
    testsupport::writeFile(path, good);
    setMTime(path, 1700000000);
    EXPECT_NE(Load(path), 0);
    // Changed: tried, and this time it works.
    setMTime(path, 1700000100);
    ASSERT_EQ(Load(path), 0);
    EXPECT_TRUE(isColour(util.Bitmap(), Qt::red));
}

// An entry that is no regular file counts as missing and is replaced: a FIFO
// would block the worker's open until a writer came, a link to a device would
// be read without end.
TEST_F(SharedThumbCacheTest, EntriesThatAreNoRegularFilesCountAsMissing)
{
    const QString path = Picture("p.bmp");
    const QString entry = EntryOf(path);
    const QByteArray name = QFile::encodeName(entry);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).path()));
    const struct {
        const char *what;
        std::function<int()> plant;
    } cases[] = {
        {"fifo", [&] { return ::mkfifo(name.constData(), 0600); }},
        {"link to a device", [&] { return ::symlink("/dev/zero", name.constData()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.plant(), 0);
        auto load = std::async(std::launch::async, [&] { return Load(path); });
        if (load.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            // A writer lets a blocked open of the FIFO return, so that the
            // test can end.
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            ADD_FAILURE() << "the entry's read did not return";
        }
        EXPECT_EQ(load.get(), 0);
        EXPECT_TRUE(isColour(util.Bitmap(), Qt::red));
        EXPECT_TRUE(QFileInfo(entry).isFile() && !QFileInfo(entry).isSymLink());
        ASSERT_TRUE(QFile::remove(entry));
    }
}

// An entry of valid keys followed by compressed text chunks that unpack to
// 160 MB is used, at the cost of a few megabytes.
TEST_F(SharedThumbCacheTest, TextBombsInEntriesCostNoMemory)
{
    const QString path = Picture("p.bmp");
    const QString entry = EntryOf(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).path()));
    testsupport::writeFile(
        entry, testsupport::pngTextBomb(
                   true, 40, 4 << 20,
                   {{"Thumb::URI", TSharedThumbCache::UriOf(path)},
                    {"Thumb::MTime",
                     QByteArray::number(QFileInfo(path).lastModified().toSecsSinceEpoch())}}));
    int result = -1;
    EXPECT_LT(testsupport::peakGrowth([&] { result = Load(path); }), 64 << 20);
    ASSERT_EQ(result, 0);
    // The entry's picture (64 x 48), not the file's red.
    EXPECT_FALSE(isColour(util.Bitmap(), Qt::red));
    EXPECT_EQ(util.Bitmap().size(), TImgUtil::FittedSize(imgutils::igtPreview, 64, 48, 70, 51));
}

// GIO's own verdict on the entries written, for names whose URI is short,
// long, escaped or spaced: GLib reads the keys from tEXt chunks only, and the
// file managers and file choosers built on it make and write their own entry
// for every file whose entry it calls invalid.
TEST(SharedThumbCacheGio, EntriesAreValidToGio)
{
    // GLib takes the cache folder from the environment once, at its first
    // use: this is the only test that makes it.
    static QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    ASSERT_EQ(QFile::decodeName(g_get_user_cache_dir()), home.path());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString longFolder = files.filePath(QString(120, QLatin1Char('f')));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    TImgUtil util;
    util.SetIconFallback(false);
    util.SetSharedCache(std::make_shared<TSharedThumbCache>(home.filePath("thumbnails"), "vostrel",
                                                            "1.0", QStringList{}));
    for (const QString &path : {files.filePath("a.bmp"), longFolder + "/picture of a long name.bmp",
                                files.filePath(QString::fromUtf8("Ünïcödé 日本.bmp")),
                                files.filePath("with space, and more.bmp")}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(solidImage(400, 300, Qt::blue).save(path, "BMP"));
        ASSERT_EQ(util.LoadImage(path, 70, 51), 0);
        GFile *file = g_file_new_for_path(QFile::encodeName(path).constData());
        GFileInfo *info =
            g_file_query_info(file, "thumbnail::*", G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
        ASSERT_NE(info, nullptr);
        const char *entry = g_file_info_get_attribute_byte_string(info, "thumbnail::path");
        EXPECT_EQ(QFile::decodeName(entry ? entry : ""),
                  home.filePath("thumbnails/normal/") +
                      TSharedThumbCache::EntryName(TSharedThumbCache::UriOf(path)));
        EXPECT_TRUE(g_file_info_get_attribute_boolean(info, "thumbnail::is-valid"));
        g_object_unref(info);
        g_object_unref(file);
    }
}

// A file that could not be read gets no failure record: made readable (which
// changes neither its time nor its size) it is shown.
TEST_F(SharedThumbCacheTest, AnUnreadableFileGetsNoFailureRecord)
{
    const QString path = Picture("locked.bmp");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0), 0);
    {
        const testsupport::TPermissionsEnforced enforced;
        EXPECT_NE(Load(path), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(cache->FailPath(TSharedThumbCache::UriOf(path))));
    ASSERT_EQ(::chmod(name.constData(), 0644), 0);
    ASSERT_EQ(Load(path), 0);
    EXPECT_TRUE(isColour(util.Bitmap(), Qt::red));
}

// A load that fails for want of memory says nothing of the file: it gets no
// failure record, and once there is memory it is shown. The address space is
// bounded for that one load.
TEST_F(SharedThumbCacheTest, AWantOfMemoryGetsNoFailureRecord)
{
    // 72 MB of pixels; the bound leaves 16 MB above what the process maps now.
    const QString path = Picture("large.bmp", 6000, 4000);
    const QByteArray status = testsupport::readFile(QStringLiteral("/proc/self/status"));
    const qsizetype at = status.indexOf("VmSize:");
    ASSERT_GE(at, 0);
    const rlim_t mapped = rlim_t(status.mid(at + 7, status.indexOf('\n', at) - at - 7)
                                     .trimmed()
                                     .split(' ')[0]
                                     .toLongLong()) *
                          1024;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit bounded = saved;
    bounded.rlim_cur = mapped + (16 << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &bounded), 0);
    const int result = Load(path);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &saved), 0);
    EXPECT_NE(result, 0);
    EXPECT_FALSE(QFileInfo::exists(cache->FailPath(TSharedThumbCache::UriOf(path))));
    ASSERT_EQ(Load(path), 0);
    EXPECT_TRUE(isColour(util.Bitmap(), Qt::red));
}

TEST_F(SharedThumbCacheTest, SomeFilesGetNoEntries)
{
    const QString inTemp = noStore.filePath("t.bmp");
    ASSERT_TRUE(solidImage(40, 30, Qt::red).save(inTemp, "BMP"));
    ASSERT_EQ(Load(inTemp), 0);
    EXPECT_FALSE(QFileInfo::exists(EntryOf(inTemp)));

    // A picture inside the cache's own folder is neither looked up nor stored.
    const QString inside = cacheHome.filePath("thumbnails/normal/x.bmp");
    QDir().mkpath(QFileInfo(inside).path());
    ASSERT_TRUE(solidImage(40, 30, Qt::red).save(inside, "BMP"));
    ASSERT_EQ(Load(inside), 0);
    EXPECT_FALSE(QFileInfo::exists(EntryOf(inside)));
    EXPECT_FALSE(cache->MayRead(inside));

    // With writing off nothing is stored, but a valid entry is still used.
    util.SetSharedCacheWrite(false);
    const QString path = Picture("p.bmp");
    ASSERT_EQ(Load(path), 0);
    EXPECT_FALSE(QFileInfo::exists(EntryOf(path)));
    PlantEntry(path, Qt::green, QString::fromLatin1(TSharedThumbCache::UriOf(path)),
               QFileInfo(path).lastModified().toSecsSinceEpoch());
    ASSERT_EQ(Load(path), 0);
    EXPECT_TRUE(isColour(util.Bitmap(), Qt::green));
}
