// Opening from outside: the desktop entries offer the programs for the types
// they show (vostrel the videos it plays, vostrel-panel folders and pictures)
// and pass the file on their command line; the programs refuse a command line
// they cannot follow with a clear message and answer --help and --version
// without a display.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// The keys of the desktop entry's [Desktop Entry] group.
QMap<QString, QString> DesktopEntry(const QString &name)
{
    const QString path = QStringLiteral(VOSTREL_TEST_DATA "/../../data/") + name;
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &raw : testsupport::readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// Whether a file of this name is of one of `types` (an alias counts).
bool Offered(const QStringList &types, const QString &name)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QStringList aliases = type.aliases();
    return types.contains(type.name()) ||
           std::any_of(aliases.begin(), aliases.end(),
                       [&](const QString &a) { return types.contains(a); });
}

// The MIME types an entry declares, each checked to be one the desktop knows.
QStringList DeclaredTypes(const QMap<QString, QString> &entry)
{
    const QStringList types = entry.value("MimeType").split(u';', Qt::SkipEmptyParts);
    const QMimeDatabase mime;
    for (const QString &type : types)
        EXPECT_TRUE(mime.mimeTypeForName(type).isValid()) << qPrintable(type);
    return types;
}

struct ProgramRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs one of the programs built beside the tests, on the offscreen platform
// or, with `display` false, with no display at all.
ProgramRun RunProgram(const QString &name, const QStringList &arguments, bool display = true)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(variable);
    }
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationDirPath() + "/../" + name, arguments);
    ProgramRun run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << qPrintable(name) << " did not end: " << qPrintable(arguments.join(' '));
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.output = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace

TEST(CommandLineTest, TheDesktopEntryOpensVideosWithTheFileOnTheCommandLine)
{
    const QMap<QString, QString> entry = DesktopEntry("vostrel.desktop");
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("Exec"), "vostrel %f");
    const QStringList types = DeclaredTypes(entry);
    // The kinds of video the program plays, DVD title files among them, are offered.
    for (const char *name : {"VTS_01_1.VOB", "clip.mpg", "clip.mp4", "clip.mkv", "clip.avi",
                             "clip.webm", "clip.mov", "clip.wmv", "clip.m2ts", "clip.flv"})
        EXPECT_TRUE(Offered(types, name)) << name;
}

// The panel program's entry: folders, and every kind of picture it shows a
// thumbnail of, which it opens in their folder.
TEST(CommandLineTest, ThePanelEntryOpensFoldersAndPictures)
{
    const QMap<QString, QString> entry = DesktopEntry("vostrel-panel.desktop");
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("Exec"), "vostrel-panel %f");
    const QStringList types = DeclaredTypes(entry);
    EXPECT_TRUE(types.contains("inode/directory"));
    for (const char *name :
         {"a.bmp",  "a.jpg",  "a.jpeg", "a.emf",  "a.wmf", "a.png", "a.gif", "a.tif",
          "a.tiff", "a.webp", "a.tga",  "a.icns", "a.ppm", "a.pgm", "a.pbm", "a.xpm",
          "a.xbm",  "a.heic", "a.heif", "a.avif", "a.cr2", "a.cr3", "a.nef", "a.arw",
          "a.dng",  "a.orf",  "a.rw2",  "a.raf",  "a.jxl", "a.svg", "a.svgz"})
        EXPECT_TRUE(Offered(types, name)) << name;
}

TEST(CommandLineTest, ThePanelProgramAnswersHelpAndVersionWithoutADisplay)
{
    const ProgramRun help = RunProgram("vostrel-panel", {"--help"}, false);
    EXPECT_EQ(help.exitCode, 0) << qPrintable(help.errors);
    EXPECT_TRUE(help.output.startsWith("Usage: ")) << qPrintable(help.output);
    EXPECT_TRUE(help.output.contains("--no-cache-write")) << qPrintable(help.output);
    const ProgramRun version = RunProgram("vostrel-panel", {"--version"}, false);
    EXPECT_EQ(version.exitCode, 0) << qPrintable(version.errors);
    EXPECT_EQ(version.output, "vostrel-panel " VOSTREL_PROJECT_VERSION "\n");
    const ProgramRun missing = RunProgram("vostrel-panel", {"/no/such/folder"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains("no such folder or file: /no/such/folder"))
        << qPrintable(missing.errors);
}

TEST(CommandLineTest, MoreThanOneFileOrAnUnknownOptionIsRefused)
{
    const ProgramRun two = RunProgram("vostrel", {"a.mpg", "b.mpg"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_TRUE(two.errors.contains("give one file or stream address")) << qPrintable(two.errors);
    const ProgramRun option = RunProgram("vostrel", {"--bogus"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_TRUE(option.errors.contains("unknown option --bogus")) << qPrintable(option.errors);
    const ProgramRun help = RunProgram("vostrel", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
}
