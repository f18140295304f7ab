#pragma once
// The confinement a desktop thumbnailer runs in where bubblewrap (`bwrap`) is
// installed and can make its namespaces: the system folders read-only, the
// one input file read-only, the private output folder writable, an empty /tmp,
// nothing else of the file system, no network, no other process visible, a
// cleared environment (a search path, HOME in the empty /tmp, the language),
// its end tied to ours, and its address space bounded. Without bwrap the
// thumbnailer runs unconfined, as the desktop runs it without one.
//
// Plain functions; any thread.
#include <QByteArray>
#include <QList>
#include <QString>

namespace imgutils
{

class TThumbnailerSandbox
{
public:
    // The most address space a confined thumbnailer may map.
    static constexpr qint64 MemoryLimitBytes = qint64(2) << 30;

    // bwrap's path on PATH; empty when it is not installed.
    static QString Program();
    // Whether bwrap is on PATH and confines a program here (a machine may
    // forbid the user namespaces it needs); found out once per process.
    static bool Available();

    // `command` (the program first) run inside the sandbox, given `input`
    // and the folder `outputFolder`.
    static QList<QByteArray> Wrap(const QList<QByteArray> &command, const QString &input,
                                  const QString &outputFolder);
};

} // namespace imgutils
