// Desktop thumbnailers: the `.thumbnailer` entries (key file, Exec quoting,
// field codes), the index over the data folders, and the loader running a
// fake thumbnailer (a shell script written here) for files of no other kind:
// its picture fitted over the background, every file name as one argument,
// its end on failure, on the time limit and on a stop request, and the kinds
// that must never reach it. The machine's own thumbnailers stay out: every
// index here reads the test's folders only.
#include "PanelTestSupport.h"
#include "imgshare/DrawRoutines.h"
#include "imgutils/DesktopThumbnailers.h"
#include "imgutils/ImgKinds.h"
#include "imgutils/SharedThumbCache.h"
#include "imgutils/ThumbnailerEntry.h"
#include "imgutils/ThumbnailerSandbox.h"
#include "platform/core/Cancel.h"
#include "platform/core/ChildProcess.h"

#include <QElapsedTimer>
#include <QMimeDatabase>
#include <QPainter>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace testsupport;
using namespace imgutils;

namespace
{

const QColor Red(220, 30, 30);
const QColor Background(0, 200, 0); // the loader's BKColor in these tests

platform::TColor asTColor(QColor c)
{
    return platform::TColor(c.red() | c.green() << 8 | c.blue() << 16);
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void writeEntry(const QString &path, const QString &tryExec, const QString &mimeTypes)
{
    writeFile(path, QStringLiteral("[Thumbnailer Entry]\nTryExec=%1\nExec=/bin/true %o\n"
                                   "MimeType=%2\n")
                        .arg(tryExec, mimeTypes)
                        .toUtf8());
}

// ---- the loader's fixture ----

// What the script does is chosen by the first line of the file it is given:
// copy (the fixture), fail (the fixture, then exit 3), garbage (no PNG), none
// (no output), sleep (for minutes, with a child of its own).
const char *const Script = R"sh(#!/bin/sh
d='%1'
echo $$ > "$d/pid.new" && mv "$d/pid.new" "$d/pid"
printf '%s\0' "$@" > "$d/argv"
stat -c %a "$(dirname "$5")" > "$d/mode"
std=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)
printf '%s\n' "$std" > "$d/std"
if [ -e /proc/$$/fd/77 ]; then echo open; else echo closed; fi > "$d/fd77"
case "$(head -n 1 "$3")" in
copy) cp "$d/fixture.png" "$5" ;;
fail) cp "$d/fixture.png" "$5"; exit 3 ;;
garbage) printf 'no picture' > "$5" ;;
sleep) sleep 300 & echo $! > "$d/child"; wait ;;
esac
)sh";

class DesktopThumbnailerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QMimeDatabase mime;
        if (mime.mimeTypeForFile("a.pdf", QMimeDatabase::MatchExtension).name() !=
                "application/pdf" ||
            mime.mimeTypeForFile("a.c", QMimeDatabase::MatchExtension).name() != "text/x-csrc")
            GTEST_SKIP() << "the MIME database (shared-mime-info) does not know .pdf and .c";
        // 200 x 100: the left half red, the right half transparent.
        QImage fixture(200, 100, QImage::Format_ARGB32);
        fixture.fill(Qt::transparent);
        QPainter(&fixture).fillRect(0, 0, 100, 100, Red);
        ASSERT_TRUE(fixture.save(path("fixture.png"), "png"));
        const QString script = path("thumb.sh");
        writeFile(script, QString::fromLatin1(Script).arg(dir.path()).toUtf8());
        ASSERT_TRUE(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The PDF type by one of its aliases; text/plain does not reach C
        // sources (their own type is text/x-csrc); the other types belong to
        // kinds of ours.
        writeFile(path("thumbnailers/test.thumbnailer"),
                  QStringLiteral("[Thumbnailer Entry]\nTryExec=%1\n"
                                 "Exec=\"%1\" -s %s %i %u %o \"100%%\"\n"
                                 "MimeType=application/x-pdf;text/plain;image/png;"
                                 "image/vnd.microsoft.icon;\n")
                      .arg(script)
                      .toUtf8());
        writeFile(path("thumbnailers/missing.thumbnailer"),
                  QStringLiteral("[Thumbnailer Entry]\nTryExec=%1\nExec=\"%2\" %i %o\n"
                                 "MimeType=font/ttf;\n")
                      .arg(path("no-such-program"), script)
                      .toUtf8());
        util.SetBKColor(asTColor(Background));
        util.SetThumbnailers(index(60000));
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    std::shared_ptr<const TDesktopThumbnailers> index(int limitMs) const
    {
        // The script writes its records beside its input: unconfined.
        return std::make_shared<const TDesktopThumbnailers>(QStringList{path("thumbnailers")},
                                                            limitMs, false);
    }
    // A file whose first line tells the script what to do.
    QString document(const QString &name, const char *action) const
    {
        writeFile(path(name), QByteArray(action) + "\n");
        return path(name);
    }
    bool scriptRan() const { return QFile::exists(path("argv")); }
    QList<QByteArray> arguments() const
    {
        QList<QByteArray> list = readFile(path("argv")).split('\0');
        list.removeLast(); // after the last terminator
        return list;
    }
    pid_t scriptPid() const { return pid_t(readFile(path("pid")).trimmed().toInt()); }

    QTemporaryDir dir;
    TImgUtil util;
};

// A process that exists and has not ended (a zombie has ended).
bool running(pid_t pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

} // namespace

// ---- the entry file ----

TEST(ThumbnailerEntryTest, ExecIsSplitByTheDesktopEntryQuoting)
{
    const struct {
        const char *exec;
        QStringList arguments;
    } cases[] = {
        {"thumb -s %s %u %o", {"thumb", "-s", "%s", "%u", "%o"}},
        {"  thumb \t  %i  ", {"thumb", "%i"}},
        {R"("/opt/my thumb/run" "a \"b\" \$c \`d\` \\e \x")",
         {"/opt/my thumb/run", R"(a "b" $c `d` \e \x)"}},
        {R"(run 'it''s $(x)' a\ b "")", {"run", "its $(x)", "a b", ""}},
        {R"(run pre"fix "post)", {"run", "prefix post"}},
    };
    for (const auto &c : cases) {
        const std::optional<QStringList> split =
            TThumbnailerEntry::SplitExec(QString::fromUtf8(c.exec));
        ASSERT_TRUE(split.has_value()) << c.exec;
        EXPECT_EQ(*split, c.arguments) << c.exec;
    }
    for (const char *open : {R"(run "a)", "run 'a", R"(run "a\")"})
        EXPECT_FALSE(TThumbnailerEntry::SplitExec(QString::fromUtf8(open)).has_value()) << open;
}

TEST(ThumbnailerEntryTest, KeyFileGroupEscapesAndLists)
{
    const std::optional<TThumbnailerEntry> entry = TThumbnailerEntry::Parse(
        "# made by hand\n[Desktop Entry]\nExec=other\n\n[Thumbnailer Entry]\r\n"
        "TryExec = /usr/bin/thumb\n"
        "Exec=/usr/bin/thumb\\s-s %s \"%i\" %o\n"
        "Exec=ignored\n"
        "MimeType=application/pdf;application/x-odd\\;name;;text/plain\n"
        "[Other Group]\nMimeType=image/png\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->TryExec(), "/usr/bin/thumb");
    EXPECT_EQ(entry->Arguments(), QStringList({"/usr/bin/thumb", "-s", "%s", "%i", "%o"}));
    EXPECT_EQ(entry->MimeTypes(),
              QStringList({"application/pdf", "application/x-odd;name", "text/plain"}));
    // No usable entry: no group, no Exec, an Exec whose quote stays open, no type.
    for (const char *text :
         {"[Desktop Entry]\nExec=a\nMimeType=a/b\n", "[Thumbnailer Entry]\nMimeType=a/b\n",
          "[Thumbnailer Entry]\nExec=\"a\nMimeType=a/b\n",
          "[Thumbnailer Entry]\nExec=a\nMimeType=;\n"})
        EXPECT_FALSE(TThumbnailerEntry::Parse(text).has_value()) << text;
}

TEST(ThumbnailerEntryTest, FieldCodesFillOneArgumentEach)
{
    const TThumbnailerEntry entry =
        *TThumbnailerEntry::Parse("[Thumbnailer Entry]\nExec=t %s %i --uri=%u %o 100%% %f%x\n"
                                  "MimeType=a/b\n");
    const QString input = QStringLiteral("/f/a b;$(x) %o\n\"'.pdf");
    const QList<QByteArray> command =
        entry.Command(input, TSharedThumbCache::UriOf(input), "/t/out.png", 128);
    const QList<QByteArray> expected = {"t",
                                        "128",
                                        QFile::encodeName(input),
                                        "--uri=" + TSharedThumbCache::UriOf(input),
                                        "/t/out.png",
                                        "100%",
                                        ""};
    EXPECT_EQ(command, expected);
}

// ---- the index ----

TEST(DesktopThumbnailersIndexTest, FirstDefinitionOfANameAndFirstClaimOfATypeWin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("home/thumbnailers");
    const QString second = dir.filePath("system/thumbnailers");
    writeEntry(first + "/shared.thumbnailer", "/bin/sh", "application/x-one");
    writeEntry(second + "/shared.thumbnailer", "/bin/sh", "application/x-hidden");
    writeEntry(first + "/b-missing.thumbnailer", dir.filePath("no-such-program"),
               "application/x-two");
    writeEntry(second + "/other.thumbnailer", "sh", "application/x-one;application/x-two");
    const TDesktopThumbnailers index({first, dir.filePath("absent"), second});
    const TThumbnailerEntry *one = index.ForMimeTypes({"application/x-one"});
    const TThumbnailerEntry *two = index.ForMimeTypes({"APPLICATION/X-TWO"});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->MimeTypes(), QStringList({"application/x-one"}));
    // The entry whose program is missing claims nothing; the next one does.
    EXPECT_EQ(two->TryExec(), "sh");
    EXPECT_EQ(index.ForMimeTypes({"application/x-hidden"}), nullptr);
    EXPECT_EQ(index.ForMimeTypes({"application/x-none", "application/x-two"}), two);
}

TEST(DesktopThumbnailersIndexTest, FoldersComeFromTheXdgDataVariables)
{
    const QByteArray home = qgetenv("XDG_DATA_HOME"), dirs = qgetenv("XDG_DATA_DIRS");
    const bool hadHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const bool hadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", "/h/data");
    qputenv("XDG_DATA_DIRS", "/s/one:relative/two::/s/three/");
    EXPECT_EQ(
        TDesktopThumbnailers::SearchFolders(),
        QStringList({"/h/data/thumbnailers", "/s/one/thumbnailers", "/s/three/thumbnailers"}));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(TDesktopThumbnailers::SearchFolders(),
              QStringList({QDir::homePath() + "/.local/share/thumbnailers",
                           "/usr/local/share/thumbnailers", "/usr/share/thumbnailers"}));
    if (hadHome)
        qputenv("XDG_DATA_HOME", home);
    if (hadDirs)
        qputenv("XDG_DATA_DIRS", dirs);
}

// ---- the loader with a fake thumbnailer ----

TEST_F(DesktopThumbnailerTest, ThePictureIsFittedOverTheBackground)
{
    const QString file = document("report.pdf", "copy");
    int status = -1;
    EXPECT_EQ(util.DetectImageType(file, &status), iitThumbnailer);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(util.LoadImage(file, 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitThumbnailer);
    EXPECT_EQ(QSize(util.SourceWidth(), util.SourceHeight()), QSize(200, 100));
    const QImage &thumb = util.Bitmap();
    EXPECT_EQ(thumb.format(), QImage::Format_BGR888);
    ASSERT_EQ(thumb.size(), QSize(70, 35));
    EXPECT_TRUE(near(thumb.pixelColor(15, 17), Red))
        << thumb.pixelColor(15, 17).name().toStdString();
    EXPECT_TRUE(near(thumb.pixelColor(55, 17), Background));
    // The command line: the box's larger side, the path, its URI, an output
    // in a private folder of ours, and a literal percent sign.
    const QList<QByteArray> args = arguments();
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[0], "-s");
    EXPECT_EQ(args[1], "70");
    EXPECT_EQ(args[2], QFile::encodeName(file));
    EXPECT_EQ(args[3], TSharedThumbCache::UriOf(file));
    EXPECT_TRUE(args[4].endsWith(".png")) << args[4].toStdString();
    EXPECT_EQ(args[5], "100%");
    EXPECT_EQ(readFile(path("mode")), "700\n");
    // The output folder is gone with the load.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QFile::decodeName(args[4])).absolutePath()));
}

// Confined, a thumbnailer reads its input and writes its output, and nothing
// more: each probe is a shell command that exits 0 when it managed; run
// unconfined, every probe manages, so each one can tell.
TEST_F(DesktopThumbnailerTest, TheSandboxLeavesOnlyTheInputAndTheOutput)
{
    if (!TThumbnailerSandbox::Available())
        GTEST_SKIP() << "bwrap is not installed or cannot make its namespaces here";
    // A server of ours on the loopback: its queue takes connections unasked.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    const std::unique_ptr<const int, void (*)(const int *)> closer(
        &server, [](const int *fd) { ::close(*fd); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 8), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    writeFile(path("secret"), "secret\n");
    const QString input = document("input.pdf", "copy");
    const QString output = path("out");
    ASSERT_TRUE(QDir().mkpath(output));
    qputenv("VOSTREL_TEST_SECRET", "visible");
    // A write is judged by the file it leaves here: inside, a write beside
    // the input lands in the sandbox's own /tmp and is gone with it.
    const struct {
        const char *name;
        QString command;
        bool confined;
        QString written;
    } probes[] = {
        {"reads its input", QStringLiteral("head -n 1 '%1' | grep -q copy").arg(input), true, {}},
        {"writes its output", QStringLiteral("printf x > '%1/ok'").arg(output), true,
         output + QStringLiteral("/ok")},
        {"writes beside its input", QStringLiteral("printf x > '%1'").arg(path("escaped")), false,
         path("escaped")},
        {"reads another file", QStringLiteral("cat '%1'").arg(path("secret")), false, {}},
        {"reaches the network",
         QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1").arg(ntohs(address.sin_port)),
         false,
         {}},
        {"sees the environment", QStringLiteral("[ -n \"$VOSTREL_TEST_SECRET\" ]"), false, {}},
        {"maps unbounded memory", QStringLiteral("[ \"$(ulimit -v)\" = unlimited ]"), false, {}},
    };
    for (const auto &probe : probes) {
        for (const bool confined : {false, true}) {
            SCOPED_TRACE(std::string(probe.name) + (confined ? ", confined" : ", unconfined"));
            if (!probe.written.isEmpty())
                QFile::remove(probe.written);
            const QList<QByteArray> command{"/bin/bash", "-c", probe.command.toUtf8()};
            platform::TChildProcess child(
                confined ? TThumbnailerSandbox::Wrap(command, input, output) : command);
            ASSERT_EQ(child.Wait(60000), platform::TChildProcess::ceExited);
            const bool managed =
                probe.written.isEmpty() ? child.ExitCode() == 0 : QFileInfo::exists(probe.written);
            EXPECT_EQ(managed, !confined || probe.confined);
        }
    }
    qunsetenv("VOSTREL_TEST_SECRET");
}

// The loader confines the desktop's thumbnailers: one that also tries to
// write beside its input still shows its picture, and its write went nowhere.
TEST_F(DesktopThumbnailerTest, TheLoaderRunsThumbnailersConfined)
{
    if (!TThumbnailerSandbox::Available())
        GTEST_SKIP() << "bwrap is not installed or cannot make its namespaces here";
    const QString script = path("confined.sh");
    writeFile(script, QStringLiteral("#!/bin/sh\nhead -n 1 \"$1\" | grep -q copy || exit 4\n"
                                     "printf x > '%1'\nbase64 -d > \"$2\" <<'END'\n%2\nEND\n")
                          .arg(path("escaped"),
                               QString::fromLatin1(readFile(path("fixture.png")).toBase64()))
                          .toUtf8());
    ASSERT_TRUE(
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeFile(path("confined/test.thumbnailer"),
              QStringLiteral("[Thumbnailer Entry]\nTryExec=%1\nExec=\"%1\" %i %o\n"
                             "MimeType=application/pdf;\n")
                  .arg(script)
                  .toUtf8());
    util.SetThumbnailers(
        std::make_shared<const TDesktopThumbnailers>(QStringList{path("confined")}, 60000, true));
    ASSERT_EQ(util.LoadImage(document("report.pdf", "copy"), 70, 51), 0);
    EXPECT_TRUE(near(util.Bitmap().pixelColor(15, 17), Red));
    EXPECT_FALSE(QFileInfo::exists(path("escaped")));
}

TEST_F(DesktopThumbnailerTest, AnyFileNameIsOneArgumentAndNothingElseRuns)
{
    // A descriptor of ours that is not closed on exec: the child must not get it.
    const int nothing = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(nothing, 0);
    const int leak = ::dup2(nothing, 77);
    ::close(nothing);
    ASSERT_EQ(leak, 77);
    const QString name = QStringLiteral("a b 'c' \"d\"; $(touch pwned) `touch pwned2` %o\nx.pdf");
    const QString file = document(name, "copy");
    const int result = util.LoadImage(file, 64, 64);
    ::close(leak);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(util.ImageType(), iitThumbnailer);
    const QList<QByteArray> args = arguments();
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[1], "64");
    EXPECT_EQ(args[2], QFile::encodeName(file));
    EXPECT_EQ(args[3], TSharedThumbCache::UriOf(file));
    for (const QString &folder : {dir.path(), QDir::currentPath()}) {
        EXPECT_FALSE(QFileInfo::exists(folder + "/pwned"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/pwned2"));
    }
    EXPECT_EQ(readFile(path("std")), "/dev/null\n/dev/null\n/dev/null\n");
    EXPECT_EQ(readFile(path("fd77")), "closed\n");
}

TEST_F(DesktopThumbnailerTest, FailuresGiveTheIcon)
{
    for (const char *action : {"fail", "garbage", "none"}) {
        const QString file = document(QStringLiteral("%1.pdf").arg(QLatin1String(action)), action);
        EXPECT_EQ(util.LoadImage(file, 70, 51), -1) << action;
        EXPECT_EQ(util.Bitmap().size(), QSize(32, 32)) << action;
        EXPECT_TRUE(scriptRan()) << action;
        QFile::remove(path("argv"));
    }
    // An entry whose TryExec program is missing claims nothing: the file is of
    // no kind and shows its icon without anything being run.
    const QString font = document("face.ttf", "copy");
    EXPECT_EQ(util.DetectImageType(font), iitNone);
    EXPECT_EQ(util.LoadImage(font, 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitNone);
    EXPECT_EQ(util.Bitmap().size(), QSize(32, 32));
    EXPECT_FALSE(scriptRan());
}

TEST_F(DesktopThumbnailerTest, APastTheLimitThumbnailerIsKilled)
{
    util.SetThumbnailers(index(1000));
    const QString file = document("slow.pdf", "sleep");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(util.LoadImage(file, 70, 51), -1);
    // Well before the script's own end (five minutes): it was stopped.
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_EQ(util.Bitmap().size(), QSize(32, 32));
    const pid_t pid = scriptPid();
    ASSERT_GT(pid, 0);
    // Killed and reaped: the number names no process, not even a zombie.
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // What it started went with it.
    const pid_t child = pid_t(readFile(path("child")).trimmed().toInt());
    if (child > 0) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !running(child); }, 20000));
    }
}

TEST_F(DesktopThumbnailerTest, AStopRequestEndsTheWait)
{
    // A limit far beyond the test's patience: only the stop request can end it.
    util.SetThumbnailers(index(600000));
    // The load runs on a thread of its own, where no icon is looked up.
    util.SetIconFallback(false);
    const QString file = document("slow.pdf", "sleep");
    std::atomic<bool> stop{false};
    std::future<int> load = std::async(std::launch::async, [&] {
        const platform::TCancelScope scope(stop);
        return util.LoadImage(file, 70, 51);
    });
    // Raised on every way out, so that a failed check never leaves the load
    // waiting for its limit.
    const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool> *)> release(
        &stop, [](std::atomic<bool> *flag) { *flag = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return scriptPid() > 0; }, 30000));
    const pid_t pid = scriptPid();
    stop = true;
    ASSERT_EQ(load.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(load.get(), -1);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(DesktopThumbnailerTest, OtherKindsNeverReachAThumbnailer)
{
    util.SetTextExt(QStringLiteral(".log"));
    ASSERT_TRUE(QDir().mkpath(path("folder.pdf")));
    ASSERT_TRUE(solidImage(20, 10, Red).save(path("a.png"), "png"));
    const struct {
        const char *name;
        TImageType kind;
    } cases[] = {
        {"notes.txt", iitTxt}, // text/plain is claimed
        {"notes.log", iitTxt},
        {"a.png", iitPicture}, // image/png is claimed
        {"a.ico", iitIco},     // and so is the icon type
        {"folder.pdf", iitNone},
        {"main.c", iitNone}, // text/x-csrc: only its parent type is claimed
        {"report.pdf", iitThumbnailer},
    };
    for (const auto &c : cases) {
        const QString file = path(QLatin1String(c.name));
        if (!QFileInfo::exists(file))
            document(QLatin1String(c.name), "copy");
        EXPECT_EQ(util.DetectImageType(file), c.kind) << c.name;
        if (c.kind == iitThumbnailer)
            continue;
        util.LoadImage(file, 70, 51);
        EXPECT_EQ(util.ImageType(), c.kind) << c.name;
        EXPECT_FALSE(scriptRan()) << c.name;
    }
    // Nothing inside a thumbnail cache: the shared cache's root, or the
    // desktop's one under XDG_CACHE_HOME.
    util.SetSharedCache(
        std::make_shared<const TSharedThumbCache>(path("shared"), "vostrel", "1", QStringList()));
    const QString shared = document("shared/normal/x.pdf", "copy");
    EXPECT_EQ(util.DetectImageType(shared), iitNone);
    EXPECT_EQ(util.LoadImage(shared, 70, 51), 0);
    EXPECT_EQ(util.ImageType(), iitNone);
    util.SetSharedCache(nullptr);
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    const bool hadCacheHome = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("cache")));
    util.SetThumbnailers(index(60000));
    if (hadCacheHome)
        qputenv("XDG_CACHE_HOME", cacheHome);
    else
        qunsetenv("XDG_CACHE_HOME");
    const QString cached = document("cache/thumbnails/large/y.pdf", "copy");
    EXPECT_EQ(util.DetectImageType(cached), iitNone);
    EXPECT_EQ(util.DetectImageType(path("report.pdf")), iitThumbnailer);
    EXPECT_FALSE(scriptRan());
}

// The panel shows the thumbnailer's picture in the cell of such a file.
TEST_F(DesktopThumbnailerTest, ThePanelShowsThePicture)
{
    const QString folder = path("shown");
    document("shown/report.pdf", "copy");
    imgpanel::TImgPanel panel;
    applyCaptureSettings(panel);
    panel.ViewImage().ImgUtil().SetBKColor(asTColor(Background));
    panel.ViewImage().ImgUtil().SetThumbnailers(util.Thumbnailers());
    panel.ViewImage().SetLookAhead(true);
    setClientSize(panel, 400, 300);
    panel.SetFolder(folder);
    panel.show();
    ASSERT_TRUE(waitForIdle(panel, 60000));
    ASSERT_EQ(panel.Items().Count(), 1);
    imgshare::TPanelItem &item = *panel.Items()[0];
    EXPECT_EQ(item.ImageType(), iitThumbnailer);
    ASSERT_TRUE(item.ThumbnailDone());
    const QImage cell = item.Bitmap();
    ASSERT_EQ(cell.size(), QSize(70, 51));
    const QRect at = imgshare::FitRect(70, 35, 70, 51);
    EXPECT_TRUE(near(cell.pixelColor(at.left() + 15, at.center().y()), Red));
    EXPECT_TRUE(near(cell.pixelColor(at.left() + 55, at.center().y()), Background));
}
