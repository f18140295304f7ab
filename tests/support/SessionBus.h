#pragma once
// A private D-Bus session bus for one test: programs started with its address
// (DBUS_SESSION_BUS_ADDRESS) find each other and services started on demand
// (AT-SPI's bus among them) there, and the daemon ends with this object, so
// nothing of a test's session outlives it.
#include <QProcess>
#include <QString>

class SessionBus
{
public:
    SessionBus()
    {
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (FDaemon.waitForStarted() && FDaemon.waitForReadyRead(10000))
            FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    ~SessionBus()
    {
        FDaemon.terminate();
        if (!FDaemon.waitForFinished(5000)) {
            FDaemon.kill();
            FDaemon.waitForFinished();
        }
    }
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;
    // Empty when the daemon did not start.
    const QString &Address() const { return FAddress; }

private:
    QProcess FDaemon;
    QString FAddress;
};
