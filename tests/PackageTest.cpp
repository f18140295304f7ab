// The Debian package, made from this build's tree the way
// "cmake --build BUILD --target package" makes it, and checked as Debian
// checks packages: lintian finds no error, desktop-file-validate passes both
// desktop entries and appstreamcli the AppStream description; the package
// holds the programs, their desktop entries, icons, manual pages, AppStream
// description, copyright file and changelog, and nothing outside /usr. Skipped
// where the packaging tools (tools/packaging-packages.txt) are not installed.
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TRun {
    bool ended = false;
    int status = -1;
    QString out;
    QString err;
};

TRun RunTool(const QString &program, const QStringList &arguments, int timeoutMs = 300000)
{
    QProcess process;
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ended = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Whether `run` ended with status 0; its output for the failure message.
::testing::AssertionResult Succeeded(const TRun &run)
{
    if (run.ended && run.status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (run.ended ? "status " : "did not end, status ") << run.status << "\n"
           << qPrintable(run.out) << qPrintable(run.err);
}

// The files the package must hold: the programs, their desktop entries,
// icons, manual pages and AppStream description, the copyright and changelog.
QStringList ExpectedFiles()
{
    QStringList files{"/usr/bin/vostrel",
                      "/usr/bin/vostrel-panel",
                      "/usr/share/applications/vostrel.desktop",
                      "/usr/share/applications/vostrel-panel.desktop",
                      "/usr/share/icons/hicolor/scalable/apps/vostrel.svg",
                      "/usr/share/man/man1/vostrel.1.gz",
                      "/usr/share/man/man1/vostrel-sheet.1.gz",
                      "/usr/share/man/man1/vostrel-panel.1.gz",
                      "/usr/share/metainfo/" VOSTREL_APPSTREAM_ID ".metainfo.xml",
                      "/usr/share/doc/vostrel/copyright",
                      "/usr/share/doc/vostrel/changelog.gz"};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        files << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/vostrel.png").arg(size);
    return files;
}

} // namespace

TEST(PackageTest, TheDebianPackageHoldsEveryFileWhereDebianWantsItAndPassesItsChecks)
{
    QStringList missing;
    for (const char *tool :
         {"dpkg-deb", "dpkg-shlibdeps", "lintian", "desktop-file-validate", "appstreamcli"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    if (!missing.isEmpty())
        GTEST_SKIP() << "packaging tools missing (" << qPrintable(missing.join(", "))
                     << "): install the packages of tools/packaging-packages.txt";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The package of this tree: what the package target runs, its output
    // folder (and CPack's staging) in the temporary folder. gzip instead of
    // xz only saves time; the contents are the same.
    const TRun cpack =
        RunTool(VOSTREL_CPACK_COMMAND, {"--config", VOSTREL_BUILD_DIR "/CPackConfig.cmake", "-B",
                                        dir.path(), "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=gzip"});
    ASSERT_TRUE(Succeeded(cpack));
    const QStringList debs = QDir(dir.path()).entryList({"*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << qPrintable(cpack.out);
    const QString deb = dir.filePath(debs.first());
    const TRun arch = RunTool("dpkg", {"--print-architecture"});
    ASSERT_TRUE(Succeeded(arch));
    EXPECT_EQ(debs.first(), "vostrel_" VOSTREL_PROJECT_VERSION "_" + arch.out.trimmed() + ".deb");

    // The fields: run-time libraries from dpkg-shlibdeps, nothing of the build.
    const TRun fields = RunTool("dpkg-deb", {"--field", deb});
    ASSERT_TRUE(Succeeded(fields));
    const QString depends =
        QRegularExpression("^Depends: (.*)$", QRegularExpression::MultilineOption)
            .match(fields.out)
            .captured(1);
    for (const char *library : {"libqt6core6", "libqt6widgets6", "libmpv2", "libavformat59",
                                "libheif1", "libjpeg62-turbo", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.contains(library)) << library << " not in: " << qPrintable(depends);
    EXPECT_FALSE(depends.contains("-dev")) << qPrintable(depends);
    for (const char *field : {"Section: video", "Priority: optional", "Homepage: ", "Maintainer: "})
        EXPECT_TRUE(fields.out.contains(field)) << field;

    // The files: each one of the list, and none outside /usr.
    const TRun contents = RunTool("dpkg-deb", {"--contents", deb});
    ASSERT_TRUE(Succeeded(contents));
    QStringList paths;
    for (const QString &line : contents.out.split('\n', Qt::SkipEmptyParts)) {
        // "-rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/vostrel"
        QString path = line.section(' ', -1).mid(1);
        if (line.startsWith('l'))
            path = line.section(" -> ", 0, 0).section(' ', -1).mid(1);
        paths << path;
        EXPECT_TRUE(path == "/" || path.startsWith("/usr/")) << qPrintable(line);
    }
    for (const QString &file : ExpectedFiles())
        EXPECT_TRUE(paths.contains(file)) << qPrintable(file) << " is not in the package";

    // lintian: no error (warnings are printed for the record).
    const TRun lintian = RunTool("lintian", {"--fail-on", "error", deb});
    EXPECT_TRUE(Succeeded(lintian));
    if (!lintian.out.isEmpty())
        std::printf("lintian:\n%s", qPrintable(lintian.out));

    // The data files as installed.
    const QString root = dir.filePath("root");
    ASSERT_TRUE(Succeeded(RunTool("dpkg-deb", {"--extract", deb, root})));
    for (const char *entry : {"vostrel.desktop", "vostrel-panel.desktop"}) {
        const TRun validate =
            RunTool("desktop-file-validate", {root + "/usr/share/applications/" + entry});
        EXPECT_TRUE(Succeeded(validate)) << entry;
        EXPECT_FALSE(validate.out.contains("error:")) << qPrintable(validate.out);
    }
    const QString metainfo = root + "/usr/share/metainfo/" VOSTREL_APPSTREAM_ID ".metainfo.xml";
    EXPECT_TRUE(Succeeded(RunTool("appstreamcli", {"validate", "--no-net", metainfo})));

    // The newest release the AppStream description and the changelog name is
    // the package's version.
    const QByteArray description = testsupport::readFile(metainfo);
    EXPECT_EQ(description.indexOf("<release "),
              description.indexOf("<release version=\"" VOSTREL_PROJECT_VERSION "\""));
    EXPECT_NE(description.indexOf("<release "), -1);
    const TRun changelog = RunTool("gzip", {"-dc", root + "/usr/share/doc/vostrel/changelog.gz"});
    ASSERT_TRUE(Succeeded(changelog));
    EXPECT_TRUE(changelog.out.startsWith("vostrel (" VOSTREL_PROJECT_VERSION ") "))
        << qPrintable(changelog.out.section('\n', 0, 0));
}
