#include "platform/core/ChildProcess.h"

#include "platform/core/Cancel.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char **environ;

namespace platform
{

namespace
{

// The longest pause between two looks at the child: a program that ends is
// noticed within this, and so is a stop request.
constexpr int LongestPauseMs = 10;

// The file actions of posix_spawn, released when they go away.
class TSpawnActions
{
public:
    TSpawnActions() { FValid = ::posix_spawn_file_actions_init(&FActions) == 0; }
    ~TSpawnActions()
    {
        if (FValid)
            ::posix_spawn_file_actions_destroy(&FActions);
    }
    TSpawnActions(const TSpawnActions &) = delete;
    TSpawnActions &operator=(const TSpawnActions &) = delete;

    // Standard input from /dev/null, output and errors into it, every other
    // descriptor closed in the child.
    bool Isolate()
    {
        return FValid &&
               ::posix_spawn_file_actions_addopen(&FActions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               ::posix_spawn_file_actions_addopen(&FActions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
               ::posix_spawn_file_actions_addopen(&FActions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
               ::posix_spawn_file_actions_addclosefrom_np(&FActions, 3) == 0;
    }
    const posix_spawn_file_actions_t *Get() const { return &FActions; }

private:
    posix_spawn_file_actions_t FActions{};
    bool FValid = false;
};

// The attributes of posix_spawn, released when they go away.
class TSpawnAttributes
{
public:
    TSpawnAttributes() { FValid = ::posix_spawnattr_init(&FAttributes) == 0; }
    ~TSpawnAttributes()
    {
        if (FValid)
            ::posix_spawnattr_destroy(&FAttributes);
    }
    TSpawnAttributes(const TSpawnAttributes &) = delete;
    TSpawnAttributes &operator=(const TSpawnAttributes &) = delete;

    // A process group of its own, default handling of every signal (an
    // ignored SIGPIPE of ours must not reach the program) and no blocked one.
    bool Isolate()
    {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        return FValid && ::posix_spawnattr_setflags(&FAttributes, flags) == 0 &&
               ::posix_spawnattr_setpgroup(&FAttributes, 0) == 0 &&
               ::posix_spawnattr_setsigmask(&FAttributes, &none) == 0 &&
               ::posix_spawnattr_setsigdefault(&FAttributes, &all) == 0;
    }
    const posix_spawnattr_t *Get() const { return &FAttributes; }

private:
    posix_spawnattr_t FAttributes{};
    bool FValid = false;
};

} // namespace

TChildProcess::TChildProcess(const QList<QByteArray> &arguments)
{
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return;
    // posix_spawn takes its argument vector as non-const; it does not write to it.
    std::vector<QByteArray> owned(arguments.begin(), arguments.end());
    std::vector<char *> argv;
    argv.reserve(owned.size() + 1);
    for (QByteArray &argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    TSpawnActions actions;
    TSpawnAttributes attributes;
    if (!actions.Isolate() || !attributes.Isolate())
        return;
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv.front(), actions.Get(), attributes.Get(), argv.data(), environ) !=
        0)
        return;
    FPid = pid;
}

TChildProcess::~TChildProcess()
{
    Reap();
}

bool TChildProcess::Ended()
{
    siginfo_t info{};
    // WNOWAIT leaves the child a zombie: its process group cannot go to
    // another process before Reap has killed what is left of it.
    while (::waitid(P_PID, id_t(FPid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == EINTR)
            continue;
        // Reaped elsewhere (SIGCHLD ignored, or a wait for any child).
        FLost = true;
        FExitCode = -1;
        return true;
    }
    if (info.si_pid != FPid)
        return false;
    FExitCode = info.si_code == CLD_EXITED ? info.si_status : -1;
    return true;
}

TChildProcess::TEnd TChildProcess::Wait(int limitMs)
{
    if (FPid <= 0)
        return ceNotStarted;
    const QDeadlineTimer deadline(std::max(limitMs, 0));
    int pauseMs = 1;
    TEnd end = ceExited;
    while (!Ended()) {
        if (CancelRequested()) {
            end = ceCancelled;
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            end = ceTimedOut;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(pauseMs, left)));
        pauseMs = std::min(pauseMs * 2, LongestPauseMs);
    }
    if (end != ceExited)
        FExitCode = -1;
    Reap();
    return end;
}

void TChildProcess::Reap()
{
    if (FPid <= 0)
        return;
    const pid_t pid = std::exchange(FPid, 0);
    if (FLost)
        return;
    // What the program started lives in its group; the program itself is in
    // there too unless it left the group.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace platform
