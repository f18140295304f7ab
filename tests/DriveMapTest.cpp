/*
 * Checks how drive-letter paths become host paths, how optical mounts are read and how listings
 * match and sort names. A drive's root can be set by an environment variable for its letter, and
 * C: otherwise falls back to the home folder, so most tests set or clear variables before they ask
 * DriveMap. EnvGuard puts the old value back at the end of its scope. One test instead runs the
 * built program as another user.
 */
#include "platform/drives/DriveMap.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using platform::DriveMap;

namespace
{

// Sets a variable for one scope. The flag is kept beside the old value because an unset variable
// and an empty one both read back as an empty array, yet must be restored differently.
struct EnvGuard {
    QByteArray name;
    QByteArray old;
    bool had;
    EnvGuard(const char *n, const QByteArray &value)
        : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~EnvGuard()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

} // namespace

TEST(DriveMap, MapsProgramPathsToHostPaths)
{
    EnvGuard d("VOSTREL_DRIVE_D", "/media/disc/");
    // An override for C: would win over the home folder that the expected paths are built from.
    qunsetenv("VOSTREL_DRIVE_C");
    const QString home = QDir::homePath();
    const struct {
        QString in, out;
    } cases[] = {
        {"c:\\qelm\\", home + "/qelm/"},
        {"C:\\qelm\\dvdimg.jpg", home + "/qelm/dvdimg.jpg"},
        {"c:\\qelm\\dvdtmp", home + "/qelm/dvdtmp"},
        {"d:\\VIDEO_TS\\VTS_01_1.VOB", "/media/disc/VIDEO_TS/VTS_01_1.VOB"},
        {"D:/VIDEO_TS", "/media/disc/VIDEO_TS"},
        {"/already/host", "/already/host"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DriveMap::toHost(c.in), c.out) << c.in.toStdString();
}

TEST(DriveMap, LetterWithoutDiscMapsToMissingFolder)
{
    // Counting from D:, G: is the fourth letter, so a fourth mounted disc could claim it. Without
    // one the root is still a path, but one that does not exist, and listing it gives an empty
    // result instead of an error.
    qunsetenv("VOSTREL_DRIVE_G");
    if (DriveMap::opticalMounts().size() >= 4)
        GTEST_SKIP() << "this machine has a fourth optical disc";
    const QString root = DriveMap::driveRoot(QLatin1Char('g'));
    EXPECT_FALSE(QDir(root).exists()) << root.toStdString();
    EXPECT_TRUE(DriveMap::list("g:\\VIDEO_TS\\*.VOB").isEmpty());
}

TEST(DriveMap, ReadsOpticalMountsInOrderAndUnescapes)
{
    QTemporaryDir dir;
    const QString mounts = dir.filePath("mounts");
    testsupport::writeFile(mounts, "/dev/vda / ext4 rw 0 0\n"
                                   "/dev/sr1 /media/My\\040Disc udf ro 0 0\n"
                                   "proc /proc proc rw 0 0\n"
                                   "/dev/sr0 /media/cdrom iso9660 ro 0 0\n");
    // The order is that of the mount table, not of the device names, so sr1 comes before sr0. The
    // octal escape \040 becomes a space.
    EXPECT_EQ(DriveMap::opticalMounts(mounts), QStringList({"/media/My Disc", "/media/cdrom"}));
}

TEST(DriveMap, ListsMatchingNamesCaseInsensitiveInUpperCaseOrder)
{
    QTemporaryDir dir;
    // Created in an order unrelated to the expected one.
    for (const char *name : {"b.BMP", "a.bmp", "_x.bmp", "C.Bmp", "notes.txt", "a.bmpx", "Z.bmp"})
        testsupport::writeFile(dir.filePath(name), "x");
    QDir(dir.path()).mkdir("sub.bmp");
    EnvGuard e("VOSTREL_DRIVE_E", dir.path().toLocal8Bit());
    // Upper-cased ordinal order: 'A' < 'B' < 'C' < 'Z' < '_'.
    EXPECT_EQ(DriveMap::list("e:\\*.bmp", QDir::Files),
              QStringList({"a.bmp", "b.BMP", "C.Bmp", "Z.bmp", "_x.bmp"}));
    EXPECT_TRUE(DriveMap::list("e:\\*.bmp").contains("sub.bmp"));
    // Seven files and one folder; "." and ".." are not counted.
    EXPECT_EQ(DriveMap::list("e:\\*.*").size(), 8);
    // "?" stands for exactly one character, which drops "_x.bmp".
    EXPECT_EQ(DriveMap::list("e:\\?.bmp", QDir::Files),
              QStringList({"a.bmp", "b.BMP", "C.Bmp", "Z.bmp"}));
}

// With HOME unset or empty, drive C: is the home folder the password database
// gives for the user, never the file-system root.
TEST(DriveMap, WithoutHomeDriveCIsThePasswordDatabasesHomeFolder)
{
    qunsetenv("VOSTREL_DRIVE_C");
    const struct passwd *entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr) << "the test user has no password entry";
    // Copied at once, since getpwuid may reuse its storage on a later lookup.
    const QString home = QString::fromLocal8Bit(entry->pw_dir);
    // With "/" as the real home, the checks below could not tell the password entry from a fall
    // back to the root.
    ASSERT_NE(home, "/");
    for (const QByteArray &value : {QByteArray(), QByteArray("")}) {
        // The guard comes before the unsetting, so that it has saved the real HOME. The null array
        // marks the unset case, the other the empty one.
        EnvGuard guard("HOME", value);
        if (value.isNull())
            qunsetenv("HOME");
        EXPECT_EQ(DriveMap::homeFolder(), home);
        EXPECT_EQ(DriveMap::toHost("c:\\qelm\\dvdtmp\\"), home + "/qelm/dvdtmp/");
        EXPECT_TRUE(DriveMap::hasHomeDrive());
    }
}

// A user with neither HOME nor a password entry cannot start the program: it
// ends at once with a clear message and creates no working folder anywhere.
// Needs root, to run the program as a user id that has no entry.
TEST(DriveMap, ProgramRefusesToStartWithoutAnyHomeFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to a user without a password entry";
    uid_t stranger = 54321;
    while (::getpwuid(stranger) != nullptr)
        ++stranger;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("HOME");
    env.remove("VOSTREL_DRIVE_C");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // In a sanitizer build a leak report could replace the exit code checked below.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory("/");
    // Runs in the child between fork and exec. The group must change first, because after setuid
    // the process no longer has the right to change it. A failed switch leaves through _exit with
    // 99, which cannot pass for the expected 1.
    program.setChildProcessModifier([stranger] {
        if (::setgid(stranger) != 0 || ::setuid(stranger) != 0)
            ::_exit(99);
    });
    program.start(QCoreApplication::applicationDirPath() + "/../vostrel", {});
    ASSERT_TRUE(program.waitForFinished(30000)) << program.errorString().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains("no home folder is known")) << err.toStdString();
    EXPECT_FALSE(QDir("/qelm").exists());
}

// A home folder spelled with a trailing or doubled "/" still gives the file
// system's own spelling of every path below it.
TEST(DriveMap, TheHomeFolderIsTakenInItsPlainSpelling)
{
    qunsetenv("VOSTREL_DRIVE_C");
    const struct {
        QByteArray home;
        QString out;
    } cases[] = {
        {"/root/", "/root/qelm/dvdtmp/a.bmp"},
        {"//home//me//", "/home/me/qelm/dvdtmp/a.bmp"},
        {"/", "/qelm/dvdtmp/a.bmp"},
    };
    for (const auto &c : cases) {
        EnvGuard guard("HOME", c.home);
        EXPECT_EQ(DriveMap::toHost("c:\\qelm\\dvdtmp\\a.bmp"), c.out) << c.home.toStdString();
    }
    // The override for C: gets the same clean-up of doubled and trailing slashes as HOME.
    EnvGuard drive("VOSTREL_DRIVE_C", "/tmp//x/");
    EXPECT_EQ(DriveMap::toHost("c:\\a.bmp"), "/tmp/x/a.bmp");
}
