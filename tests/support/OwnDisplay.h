#pragma once
// An X server of the test's own, optionally with a window manager on it, and
// a check of this test program run as a child process on that server. The
// shared test display has no window manager; tests of how windows behave
// under one start this instead. Everything started is stopped at the end.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport
{

class TOwnDisplay
{
public:
    // Starts Xvfb with one screen of `screen` ("1280x1024x24"). Fails the
    // test when it does not start (display() is then empty).
    explicit TOwnDisplay(const QString &screen = QStringLiteral("1280x1024x24"));
    ~TOwnDisplay();
    TOwnDisplay(const TOwnDisplay &) = delete;
    TOwnDisplay &operator=(const TOwnDisplay &) = delete;

    // ":N", the server's display name.
    const QString &display() const { return FDisplay; }
    // A folder that lives as long as the display (for the manager's files).
    const QTemporaryDir &folder() const { return FFolder; }

    // Starts `program` with `arguments` as the window manager of this display
    // (in the C locale, output dropped). False when it did not start. The
    // manager takes the screen a moment later: the child waits for what it needs.
    bool startWindowManager(const QString &program, const QStringList &arguments);

    // Runs the disabled test `test` ("Suite.DISABLED_Name") of this program on
    // the display and returns its output; `passed` tells whether it passed.
    QString runChild(const QString &test, bool &passed) const;

private:
    QTemporaryDir FFolder;
    QString FDisplay;
    std::unique_ptr<QProcess> FServer;
    std::unique_ptr<QProcess> FManager;
};

} // namespace testsupport
