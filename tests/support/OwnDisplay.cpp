/*
 * Starts a private Xvfb server, puts a window manager on it and runs this test program again there
 * as a child process. The constructor has to read the server's name into FDisplay first, because
 * both other methods hand that name to a process through DISPLAY. The destructor ends the manager
 * before the server it draws on.
 */
#include "OwnDisplay.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport
{

namespace
{

// Does nothing for a process that never started or has already ended. The wait after kill() lets
// the QProcess see the end before it is destroyed.
void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

TOwnDisplay::TOwnDisplay(const QString &screen) : FServer(std::make_unique<QProcess>())
{
    FServer->setStandardErrorFile(QProcess::nullDevice());
    // With -displayfd the server picks a free display number itself and writes it to standard
    // output, so no fixed number can clash.
    FServer->start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    if (!FServer->waitForStarted(10000)) {
        ADD_FAILURE() << "Xvfb is not installed";
        return;
    }
    if (!QTest::qWaitFor([&] { return FServer->canReadLine(); }, 10000)) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    // The line "99\n" becomes ":99".
    FDisplay = ":" + QString::fromLatin1(FServer->readLine()).trimmed();
}

TOwnDisplay::~TOwnDisplay()
{
    if (FManager)
        Stop(*FManager);
    Stop(*FServer);
}

bool TOwnDisplay::startWindowManager(const QString &program, const QStringList &arguments)
{
    FManager = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay);
    env.insert("LC_ALL", "C"); // one character set, which the server's "fixed" font has
    FManager->setProcessEnvironment(env);
    FManager->setStandardOutputFile(QProcess::nullDevice());
    FManager->setStandardErrorFile(QProcess::nullDevice());
    FManager->start(program, arguments);
    return FManager->waitForStarted(10000);
}

QString TOwnDisplay::runChild(const QString &test, bool &passed) const
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Window tests need no OpenGL; the video window draws in software without it.
    env.insert("QT_XCB_GL_INTEGRATION", "none");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test});
    const bool ended = child.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Exit code 0 alone would not do, as a filter that matches no test can also end with 0.
    passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
             output.contains("[  PASSED  ] 1 test");
    if (!ended)
        Stop(child);
    return output;
}

} // namespace testsupport
