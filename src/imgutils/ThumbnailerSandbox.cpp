#include "ThumbnailerSandbox.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <initializer_list>

namespace imgutils
{

namespace
{

// How long the probe may take to show that bwrap works.
constexpr int ProbeLimitMs = 10000;

QByteArray encoded(const QString &path)
{
    return platform::FileNameBytes(path);
}

// A program named without a slash is looked up here, on the caller's PATH:
// inside, only the system's folders are searched. One outside them is bound
// read-only at its own path.
QByteArray programPath(const QByteArray &program)
{
    if (program.contains('/'))
        return program;
    const QString found = QStandardPaths::findExecutable(platform::FileNameText(program));
    return found.isEmpty() ? program : encoded(found);
}

} // namespace

QString TThumbnailerSandbox::Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("bwrap"));
}

bool TThumbnailerSandbox::Available()
{
    static const bool available = [] {
        const QTemporaryDir output;
        if (Program().isEmpty() || !output.isValid())
            return false;
        platform::TChildProcess probe(
            Wrap({"/bin/sh", "-c", "exit 0"}, QStringLiteral("/dev/null"), output.path()));
        return probe.Wait(ProbeLimitMs) == platform::TChildProcess::ceExited &&
               probe.ExitCode() == 0;
    }();
    return available;
}

QList<QByteArray> TThumbnailerSandbox::Wrap(const QList<QByteArray> &command, const QString &input,
                                            const QString &outputFolder)
{
    QList<QByteArray> args{encoded(Program()),
                           "--die-with-parent",
                           "--new-session",
                           "--unshare-all",
                           "--ro-bind",
                           "/usr",
                           "/usr"};
    auto add = [&args](std::initializer_list<QByteArray> more) {
        for (const QByteArray &argument : more)
            args.append(argument);
    };
    // The top folders that merged-/usr systems make links into /usr; older
    // systems have them as folders of their own.
    for (const char *top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        const QFileInfo info{QString::fromLatin1(top)};
        if (info.isSymLink())
            add({"--symlink", encoded(info.symLinkTarget()), top});
        else if (info.isDir())
            add({"--ro-bind", top, top});
    }
    // What programs read of /etc and /var: the library and font settings.
    for (const char *shared : {"/etc/ld.so.cache", "/etc/alternatives", "/etc/fonts",
                               "/etc/localtime", "/etc/mime.types", "/var/cache/fontconfig"})
        add({"--ro-bind-try", shared, shared});
    add({"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp"});
    QList<QByteArray> inner = command;
    if (!inner.isEmpty()) {
        inner.front() = programPath(inner.front());
        const QString real = QFileInfo(platform::FileNameText(inner.front())).canonicalFilePath();
        if (!real.isEmpty() && !real.startsWith(QLatin1String("/usr/")))
            add({"--ro-bind", inner.front(), inner.front()});
    }
    add({"--ro-bind", encoded(input), encoded(input), "--bind", encoded(outputFolder),
         encoded(outputFolder), "--chdir", encoded(outputFolder), "--clearenv", "--setenv", "PATH",
         "/usr/bin:/bin", "--setenv", "HOME", "/tmp", "--setenv", "TMPDIR", "/tmp"});
    for (const char *language : {"LANG", "LC_ALL"}) {
        const QByteArray value = qgetenv(language);
        if (!value.isEmpty())
            add({"--setenv", language, value});
    }
    // The address space is bounded from inside: prlimit (util-linux) sets
    // the limit, then runs the thumbnailer under it.
    add({"--", "/usr/bin/prlimit", "--as=" + QByteArray::number(MemoryLimitBytes), "--"});
    return args + inner;
}

} // namespace imgutils
