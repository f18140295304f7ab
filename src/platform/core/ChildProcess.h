#pragma once
// One program run as a child process without a shell, for a bounded time.
// The program is found on PATH unless its name holds a slash; each argument
// reaches it as it is given. The child reads /dev/null, writes to /dev/null,
// inherits no descriptor but those three, starts with default signal
// handling and an empty signal mask, and leads a process group of its own, so
// that whatever it starts is stopped together with it.
//
// Wait polls the child's end, the time limit and the thread's stop request
// (platform::CancelRequested) in short slices: a slow program never holds up
// the thread that asked for it. Whenever the wait ends, and at the latest when
// the object goes away, the child's whole process group is killed and the
// child is reaped: no process and no zombie outlives the object.
//
// Threading: one object belongs to one thread. Ownership: the object owns the
// child process.
#include <QByteArray>
#include <QList>
#include <sys/types.h>

namespace platform
{

class TChildProcess
{
public:
    enum TEnd {
        ceExited,     // the child ended by itself; ExitCode says how
        ceNotStarted, // the program could not be started
        ceTimedOut,   // the time limit passed: the child was killed
        ceCancelled,  // the thread was asked to stop: the child was killed
    };

    // Starts `arguments` (the program first).
    explicit TChildProcess(const QList<QByteArray> &arguments);
    ~TChildProcess();
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;

    // Waits at most `limitMs` milliseconds for the child to end; once per
    // object (a second wait finds no child: ceNotStarted).
    TEnd Wait(int limitMs);
    // The exit status of a child that ended by itself with exit(); -1 when it
    // was ended by a signal or its status could not be read.
    int ExitCode() const { return FExitCode; }

private:
    // Whether the child has ended (it stays a zombie until Reap).
    bool Ended();
    // Kills the child's process group and reaps the child.
    void Reap();

    pid_t FPid = 0;
    // Someone else reaped the child: its number may belong to another
    // process now and is never signalled.
    bool FLost = false;
    int FExitCode = -1;
};

} // namespace platform
