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
    EXPECT_EQ(Read(thumb, images[3]), std::nullopt);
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

TEST_F(ThumbCache, TruncatedRecordIsNotFoundAndNotRewritten)
{
    const QString a = Image("a.bmp"), b = Image("b.bmp");
    Write(thumb, a, "a data");
    Write(thumb, b, "b data");
    QByteArray file = readFile(Cache());
    file.chop(3);
    writeFile(Cache(), file);

    EXPECT_EQ(Read(thumb, b), std::nullopt);
    EXPECT_EQ(Read(thumb, a), "a data");
    EXPECT_THROW(thumb.RemoveEntry(a), std::runtime_error); // b's data cannot be copied
    EXPECT_EQ(readFile(Cache()), file);
    EXPECT_FALSE(QFileInfo::exists(Temp()));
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
