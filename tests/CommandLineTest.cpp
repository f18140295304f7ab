// Opening from outside: the desktop entry offers the program for the video
// types it plays and passes the file on its command line; the program refuses
// a command line it cannot follow with a clear message.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// The keys of the desktop entry's [Desktop Entry] group.
QMap<QString, QString> DesktopEntry()
{
    const QString path = QStringLiteral(VOSTREL_TEST_DATA "/../../data/vostrel.desktop");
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

struct ProgramRun {
    int exitCode = -1;
    QString errors;
};

ProgramRun RunProgram(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationDirPath() + "/../vostrel", arguments);
    ProgramRun run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "vostrel did not end: " << qPrintable(arguments.join(' '));
        return run;
    }
    run.exitCode = program.exitCode();
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace

TEST(CommandLineTest, TheDesktopEntryOpensVideosWithTheFileOnTheCommandLine)
{
    const QMap<QString, QString> entry = DesktopEntry();
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("Exec"), "vostrel %f");
    const QStringList types = entry.value("MimeType").split(u';', Qt::SkipEmptyParts);
    const QMimeDatabase mime;
    for (const QString &type : types)
        EXPECT_TRUE(mime.mimeTypeForName(type).isValid()) << qPrintable(type);
    // The kinds of video the program plays, DVD title files among them, are offered.
    for (const char *name : {"VTS_01_1.VOB", "clip.mpg", "clip.mp4", "clip.mkv", "clip.avi",
                             "clip.webm", "clip.mov", "clip.wmv", "clip.m2ts", "clip.flv"}) {
        const QMimeType type = mime.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        const bool offered = types.contains(type.name()) ||
                             std::any_of(type.aliases().begin(), type.aliases().end(),
                                         [&](const QString &a) { return types.contains(a); });
        EXPECT_TRUE(offered) << name << " is " << qPrintable(type.name());
    }
}

TEST(CommandLineTest, MoreThanOneFileOrAnUnknownOptionIsRefused)
{
    const ProgramRun two = RunProgram({"a.mpg", "b.mpg"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_TRUE(two.errors.contains("give one file or stream address")) << qPrintable(two.errors);
    const ProgramRun option = RunProgram({"--bogus"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_TRUE(option.errors.contains("unknown option --bogus")) << qPrintable(option.errors);
    const ProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
}
