#include "imgutils/Thumb.h"
#include "TestSupport.h"
#include "imgutils/DateTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using imgutils::EThumbError;
using imgutils::FileAgeDateTime;
using imgutils::TThumb;
using testsupport::readFile;
using testsupport::writeFile;

namespace
{

std::int32_t Int32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + at);
}

double DoubleAt(const QByteArray &bytes, qsizetype at)
{
    double value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

void SetModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

void SetEnv(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

class ThumbCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (TThumb *t : {&thumb, &other}) {
            t->SetPath(dir.path());
            t->SetFileName(QStringLiteral("thumbs"));
            t->SetAppName(QStringLiteral("Vostrel"));
        }
    }

    QString Cache() const { return dir.path() + QStringLiteral("/thumbs.dat"); }
    QString Temp() const { return dir.path() + QStringLiteral("/thumbs.~tmp"); }

    QString Image(const QString &name, const QByteArray &content = "pixels")
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }

    void Write(TThumb &t, const QString &image, const QByteArray &data)
    {
        t.Entry() = {};
        t.Entry().ThumbWidth = 67;
        t.Entry().ThumbHeight = 51;
        t.Entry().SourceWidth = 720;
        t.Entry().SourceHeight = 540;
        t.WriteEntry(image, data);
    }

    // Reads through `t`; the data, or none when there is no valid record.
    static std::optional<QByteArray> Read(TThumb &t, const QString &image)
    {
        QByteArray data("old");
        if (!t.ReadEntry(image, data))
            return std::nullopt;
        return data;
    }

    QTemporaryDir dir;
    TThumb thumb;
    TThumb other; // a second cache object with an index of its own
};

} // namespace

TEST_F(ThumbCache, FirstWriteCreatesHeaderAndRecord)
{
    const QString image = Image(QStringLiteral("a.bmp"), QByteArray(123, 'x'));
    SetModified(image, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    const QByteArray jpeg = "\xFF\xD8jpegdata\xFF\xD9";
    const double before = imgutils::NowDateTime();
    Write(thumb, image, jpeg);

    const QByteArray file = readFile(Cache());
    const QByteArray name = image.toUtf8();
    ASSERT_EQ(file.size(), 24 + 56 + name.size() + jpeg.size());
    EXPECT_EQ(Int32At(file, 0), 127);
    EXPECT_EQ(Int32At(file, 4), 103);
    EXPECT_EQ(file.mid(8, 12), QByteArray("Vostrel\0\0\0\0\0", 12)); // name and padding
    EXPECT_EQ(Int32At(file, 20), 1);

    const QByteArray rec = file.mid(24);
    EXPECT_EQ(Int32At(rec, 0), name.size());
    EXPECT_EQ(Int32At(rec, 4), 0);
    EXPECT_EQ(Int32At(rec, 8), jpeg.size());
    EXPECT_EQ(Int32At(rec, 12), 67);
    EXPECT_EQ(Int32At(rec, 16), 51);
    EXPECT_GE(DoubleAt(rec, 24), before);
    EXPECT_LT(DoubleAt(rec, 24), before + 1.0 / 24 / 60);
    // 5 March 2024 is day 45356; the seconds are rounded down to an even number.
    EXPECT_EQ(DoubleAt(rec, 32), 45356 + (14 * 3600 + 7 * 60 + 8) * 1000.0 / 86400000.0);
    EXPECT_EQ(Int32At(rec, 40), 123);
    EXPECT_EQ(Int32At(rec, 44), 720);
    EXPECT_EQ(Int32At(rec, 48), 540);
    EXPECT_EQ(Int32At(rec, 52), 0);
    EXPECT_EQ(rec.mid(56, name.size()), name);
    EXPECT_EQ(rec.mid(56 + name.size()), jpeg);
}

TEST_F(ThumbCache, ReadsRecordsByScanAndByIndex)
{
    // Small and large records, so reads cross and exceed the file's read buffer.
    const QStringList images = {Image("a.bmp"), Image("b.jpg"), Image("c.bmp"), Image("d.bmp")};
    const qsizetype sizes[] = {10, 5000, 70000, 3000};
    const auto data = [&](int i) {
        return QByteArray(sizes[i], char('a' + i)) + images[i].toUtf8();
    };
    for (int i = 0; i < 4; ++i)
        Write(thumb, images[i], data(i));

    other.SetActive(true);
    for (const int i : {1, 3, 0, 2, 1, 2})
        EXPECT_EQ(Read(other, images[i]), data(i)) << i;
    EXPECT_EQ(other.Entry().SourceWidth, 720);
    EXPECT_EQ(other.Entry().ThumbHeight, 51);
    EXPECT_EQ(other.Entry().DataSize, data(2).size());

    // Damage the first record's fixed part in place: the index of the open file
    // still seeks straight to the others, a fresh scan stops at the damage.
    QFile file(Cache());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(24));
    ASSERT_EQ(file.write(QByteArray("\xFF\xFF\xFF\xFF", 4)), 4);
    file.close();
    EXPECT_EQ(Read(other, images[3]), data(3));
    TThumb fresh;
    fresh.SetPath(dir.path());
    fresh.SetFileName(QStringLiteral("thumbs"));
    EXPECT_EQ(Read(fresh, images[3]), std::nullopt);
}

TEST_F(ThumbCache, ScanIgnoresCaseButIndexDoesNot)
{
    const QString upper = Image("A.BMP");
    const QString lower = Image("a.bmp");
    const QDateTime when(QDate(2023, 1, 2), QTime(3, 4, 6));
    SetModified(upper, when);
    SetModified(lower, when);
    Write(thumb, upper, "upper");

    EXPECT_EQ(Read(other, lower), "upper"); // found by scanning, indexed as A.BMP
    EXPECT_EQ(Read(other, lower), std::nullopt);
    EXPECT_EQ(Read(other, upper), "upper");
}

TEST_F(ThumbCache, TouchedImageMakesItsRecordStale)
{
    const QString a = Image("a.bmp");
    const QString b = Image("b.bmp");
    SetModified(a, QDateTime(QDate(2022, 6, 1), QTime(10, 0, 0)));
    Write(thumb, a, "old a");
    Write(thumb, b, "b");
    ASSERT_EQ(Read(thumb, a), "old a");

    SetModified(a, QDateTime(QDate(2022, 6, 1), QTime(10, 0, 10)));
    EXPECT_EQ(Read(thumb, a), std::nullopt);
    const QByteArray file = readFile(Cache());
    EXPECT_EQ(Int32At(file, 20), 1);
    EXPECT_FALSE(file.contains(a.toUtf8()));
    EXPECT_EQ(Read(thumb, a), std::nullopt);
    EXPECT_EQ(Read(thumb, b), "b");
}

TEST_F(ThumbCache, RemovingTheOnlyRecordDeletesTheFile)
{
    const QString a = Image("a.bmp");
    Write(thumb, a, "a");
    EXPECT_TRUE(thumb.RemoveEntry(dir.filePath("A.BMP"))); // matched ignoring case
    EXPECT_FALSE(QFileInfo::exists(Cache()));
    EXPECT_FALSE(QFileInfo::exists(Temp()));
    EXPECT_FALSE(thumb.RemoveEntry(a));
}

TEST_F(ThumbCache, RemovingOneOfSeveralKeepsTheOthers)
{
    const QString a = Image("a.bmp"), b = Image("b.bmp"), c = Image("c.bmp");
    for (const QString &image : {a, b, c})
        Write(thumb, image, image.toUtf8());
    thumb.SetActive(true);
    ASSERT_EQ(Read(thumb, c), c.toUtf8()); // index complete, file held open
    EXPECT_TRUE(thumb.RemoveEntry(b));
    EXPECT_TRUE(thumb.Active());
    EXPECT_EQ(Int32At(readFile(Cache()), 20), 2);
    EXPECT_FALSE(QFileInfo::exists(Temp()));
    EXPECT_EQ(Read(thumb, c), c.toUtf8());
    EXPECT_EQ(Read(thumb, a), a.toUtf8());
    EXPECT_EQ(Read(thumb, b), std::nullopt);
}

TEST_F(ThumbCache, WrongSignatureIsReportedAndLeftAlone)
{
    const QString a = Image("a.bmp");
    const QByteArray junk = "this is not a cache file, only some text";
    writeFile(Cache(), junk);

    QStringList list{a};
    try {
        thumb.RemoveFiles(list);
        FAIL() << "no EThumbError";
    } catch (const EThumbError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  Cache() + QString::fromUtf8("\r\n  はサムネイルファイルではありません"));
    }
    EXPECT_EQ(Read(thumb, a), std::nullopt);
    Write(thumb, a, "a"); // does nothing
    EXPECT_EQ(readFile(Cache()), junk);
    EXPECT_FALSE(QFileInfo::exists(Temp()));
}

// A record cut short is not found; a rewrite leaves it out with the damage.
TEST_F(ThumbCache, CutRecordIsNotFoundAndARewriteDropsIt)
{
    const QString a = Image("a.bmp"), b = Image("b.bmp"), c = Image("c.bmp");
    Write(thumb, a, "a data");
    Write(thumb, b, "b data");
    Write(thumb, c, "c data");
    QByteArray file = readFile(Cache());
    file.chop(3);
    writeFile(Cache(), file);

    EXPECT_EQ(Read(thumb, c), std::nullopt);
    EXPECT_EQ(Read(thumb, a), "a data");
    EXPECT_TRUE(thumb.RemoveEntry(a));
    EXPECT_FALSE(QFileInfo::exists(Temp()));
    EXPECT_EQ(Int32At(readFile(Cache()), 20), 1);
    EXPECT_EQ(Read(other, b), "b data");
    EXPECT_EQ(Read(other, c), std::nullopt);
}

// A damaged cache file: every byte flipped in turn, cut at every length, and
// header counts that disagree with the records. Nothing crashes or allocates
// more than the file holds, a record read back always carries its own image's
// data, the records before the damage stay readable (for cuts and counts),
// and one write makes a file whose new record and old whole records read back.
TEST_F(ThumbCache, DamagedFilesNeverGiveAnotherRecordsDataAndHealOnTheNextWrite)
{
    const QStringList images = {Image("a.bmp"), Image("b.bmp"), Image("c.bmp")};
    const QString fresh = Image("new.bmp");
    const auto data = [&](int i) {
        return QByteArray(40 + 7 * i, char('a' + i)) + images[i].toUtf8();
    };
    for (int i = 0; i < 3; ++i)
        Write(thumb, images[i], data(i));
    const QByteArray good = readFile(Cache());
    // Where each record starts, and the end of the file.
    std::vector<qsizetype> starts{24};
    for (int i = 0; i < 3; ++i)
        starts.push_back(starts.back() + 56 + images[i].toUtf8().size() + data(i).size());
    ASSERT_EQ(starts.back(), good.size());

    enum class Kind { Flip, Cut, Count };
    struct Damage {
        Kind kind;
        qsizetype at;
        QByteArray bytes;
    };
    std::vector<Damage> damages;
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray flipped = good;
        flipped[i] = char(~flipped[i]);
        damages.push_back({Kind::Flip, i, flipped});
        damages.push_back({Kind::Cut, i, good.left(i)});
    }
    for (const std::int32_t count : {0, -1, 2, 4, INT32_MAX, INT32_MIN}) {
        QByteArray counted = good;
        counted.replace(20, 4, imgutils::EncodeInt32(count).data(), 4);
        damages.push_back({Kind::Count, count, counted});
    }

    for (const Damage &d : damages) {
        const std::string what = (d.kind == Kind::Flip  ? "flip "
                                  : d.kind == Kind::Cut ? "cut "
                                                        : "count ") +
                                 std::to_string(d.at);
        writeFile(Cache(), d.bytes);
        TThumb reader; // no index from earlier rounds
        reader.SetPath(dir.path());
        reader.SetFileName(QStringLiteral("thumbs"));
        for (int i = 0; i < 3; ++i) {
            const std::optional<QByteArray> got = Read(reader, images[i]);
            if (got) {
                // A flipped byte inside the data itself changes the data but
                // never makes it another record's.
                EXPECT_LE(got->size(), d.bytes.size()) << what;
                EXPECT_TRUE(got->endsWith(images[i].toUtf8()) || d.kind == Kind::Flip) << what;
                EXPECT_TRUE(got->startsWith(char('a' + i)) || d.kind == Kind::Flip) << what;
            }
            // Whole records before a cut, and all records under a wrong count,
            // stay readable.
            const bool whole =
                d.kind == Kind::Count || (d.kind == Kind::Cut && starts[i + 1] <= d.at);
            if (whole) {
                EXPECT_EQ(got, data(i)) << what << " record " << i;
            }
        }
        if (readFile(Cache()).size() >= 4 && readFile(Cache()).left(4) != good.left(4))
            continue; // not a cache file any more: left alone
        // One write: the new record reads back, and so does every whole record.
        TThumb writer;
        writer.SetPath(dir.path());
        writer.SetFileName(QStringLiteral("thumbs"));
        ASSERT_NO_THROW(Write(writer, fresh, "fresh data")) << what;
        TThumb after;
        after.SetPath(dir.path());
        after.SetFileName(QStringLiteral("thumbs"));
        EXPECT_EQ(Read(after, fresh), QByteArray("fresh data")) << what;
        if (d.kind != Kind::Flip) {
            for (int i = 0; i < 3; ++i) {
                if (d.kind == Kind::Count || starts[i + 1] <= d.at) {
                    EXPECT_EQ(Read(after, images[i]), data(i)) << what << " record " << i;
                }
            }
        }
        // The file holds exactly the header and whole records it counts.
        const std::string healed = readFile(Cache()).toStdString();
        const auto int32At = [&](std::size_t at) {
            return qFromLittleEndian<std::int32_t>(healed.data() + at);
        };
        std::size_t position = 24;
        int records = 0;
        while (position + 56 <= healed.size()) {
            position += 56 + std::size_t(int32At(position)) + std::size_t(int32At(position + 8));
            ++records;
        }
        EXPECT_EQ(position, healed.size()) << what;
        EXPECT_EQ(int32At(20), records) << what;
    }
}

// A file left with only its signature (a first write that failed) is empty:
// reads find nothing, removals do nothing, and the next write makes it whole.
TEST_F(ThumbCache, SignatureOnlyFileIsWrittenAnew)
{
    const QString a = Image("a.bmp");
    for (const QByteArray &start : {QByteArray("\x7F\0\0\0", 4), QByteArray()}) {
        writeFile(Cache(), start);
        EXPECT_EQ(Read(thumb, a), std::nullopt);
        EXPECT_FALSE(thumb.RemoveEntry(a));
        QStringList list{a};
        EXPECT_NO_THROW(thumb.RemoveFiles(list));
        Write(thumb, a, "a data");
        EXPECT_EQ(Read(other, a), "a data");
        EXPECT_EQ(Int32At(readFile(Cache()), 20), 1);
        ASSERT_TRUE(QFile::remove(Cache()));
    }
}

// A write that cannot open or create its file throws and leaves nothing
// behind; a rewrite that cannot write its temporary file leaves the old file.
TEST_F(ThumbCache, FailedWritesAndRewritesLeaveTheOldFile)
{
    const QString a = Image("a.bmp"), b = Image("b.bmp");
    ASSERT_TRUE(QDir(dir.path()).mkdir("thumbs.dat")); // a folder where the file would be
    EXPECT_THROW(Write(thumb, a, "a"), std::system_error);
    ASSERT_TRUE(QDir(dir.path()).rmdir("thumbs.dat"));

    Write(thumb, a, "a data");
    Write(thumb, b, "b data");
    const QByteArray before = readFile(Cache());
    ASSERT_TRUE(QDir(dir.path()).mkdir("thumbs.~tmp"));
    EXPECT_THROW(thumb.RemoveEntry(a), std::system_error);
    EXPECT_EQ(readFile(Cache()), before);
    EXPECT_EQ(Read(other, a), "a data");
}

TEST_F(ThumbCache, RemoveFilesRewritesEachFolderOnce)
{
    thumb.SetPathType(imgutils::iptFolder);
    const QString a = Image("one/a.bmp"), b = Image("one/b.bmp"), c = Image("two/c.bmp");
    for (const QString &image : {a, b, c})
        Write(thumb, image, image.toUtf8());

    QStringList list{c, dir.filePath("one/A.BMP")};
    thumb.RemoveFiles(list);
    EXPECT_EQ(list, (QStringList{dir.filePath("one/A.BMP"), c}));
    EXPECT_EQ(Int32At(readFile(dir.filePath("one/thumbs.dat")), 20), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("two/thumbs.dat")));
    EXPECT_EQ(Read(thumb, a), std::nullopt);
    EXPECT_EQ(Read(thumb, b), b.toUtf8());
}

// With Active on, the second read uses the file opened by the first even after
// the file was deleted; without it, every operation opens the file anew.
TEST_F(ThumbCache, ActiveKeepsTheFileOpen)
{
    for (const bool active : {true, false}) {
        const QString a = Image("a.bmp"), b = Image("b.bmp");
        Write(thumb, a, "a");
        Write(thumb, b, "b");
        thumb.SetActive(active);
        EXPECT_EQ(Read(thumb, a), "a");
        ASSERT_TRUE(QFile::remove(Cache()));
        EXPECT_EQ(Read(thumb, b), active ? std::optional<QByteArray>("b") : std::nullopt)
            << "active " << active;
        thumb.SetActive(false);
    }
}

TEST(ThumbNames, AppNameKeepsTenBytesOfWholeCharacters)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJ"}, {"ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"123456789日本", "123456789"}, // byte 10 starts a character
        {"12345678日本", "12345678"},   // the character would end at byte 11
        {"1234567日本", "1234567日"},   // ends exactly at byte 10
    };
    for (const auto &c : cases) {
        TThumb thumb;
        thumb.SetAppName(QString::fromUtf8(c.in));
        EXPECT_EQ(thumb.AppName(), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(ThumbNames, CacheFileNameByPathType)
{
    const char *vars[] = {"TEMP", "TMPDIR", "XDG_CACHE_HOME"};
    std::optional<QByteArray> saved[3];
    for (int i = 0; i < 3; ++i)
        if (qEnvironmentVariableIsSet(vars[i]))
            saved[i] = qgetenv(vars[i]);

    const QString exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    const QString home = QDir::homePath();
    const QString image = QStringLiteral("/pics/2024/a.bmp");
    const struct {
        imgutils::TPathType type;
        const char *path, *fileName, *temp, *tmpdir, *xdg;
        QString expected;
    } cases[] = {
        {imgutils::iptFree, "/x/cache", "thumbs", "", "", "", "/x/cache/thumbs.dat"},
        {imgutils::iptFree, "/x/cache/", "thumbs.bin", "", "", "", "/x/cache/thumbs.bin"},
        {imgutils::iptFree, "", "t", "", "", "", "/t.dat"},
        {imgutils::iptApp, "", "", "", "", "", exeDir + "/ThumbTest.dat"},
        {imgutils::iptApp, "", "cache.d/thumbs", "", "", "", exeDir + "/cache.d/thumbs.dat"},
        {imgutils::iptFolder, "/x", "thumbs", "", "", "", "/pics/2024/thumbs.dat"},
        {imgutils::iptWin, "", "thumbs", "", "", "/xdg/", "/xdg/thumbs.dat"},
        {imgutils::iptWin, "", "thumbs", "", "", nullptr, home + "/.cache/thumbs.dat"},
        {imgutils::iptWin, "", "thumbs", "", "", "relative", home + "/.cache/thumbs.dat"},
        {imgutils::iptTemp, "", "thumbs", "/t1/", "/t2", "", "/t1/thumbs.dat"},
        {imgutils::iptTemp, "", "thumbs", nullptr, "/t2", "", "/t2/thumbs.dat"},
        {imgutils::iptTemp, "", "thumbs", nullptr, nullptr, "", "/tmp/thumbs.dat"},
    };
    for (const auto &c : cases) {
        const char *values[] = {c.temp, c.tmpdir, c.xdg};
        for (int i = 0; i < 3; ++i)
            SetEnv(vars[i], values[i] ? std::optional<QByteArray>(values[i]) : std::nullopt);
        TThumb thumb;
        thumb.SetPathType(c.type);
        thumb.SetPath(QString::fromUtf8(c.path));
        thumb.SetFileName(QString::fromUtf8(c.fileName));
        EXPECT_EQ(thumb.CacheFileName(image), c.expected) << "type " << c.type << " " << c.fileName;
    }

    for (int i = 0; i < 3; ++i)
        SetEnv(vars[i], saved[i]);
}
