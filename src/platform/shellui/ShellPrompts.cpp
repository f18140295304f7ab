#include "platform/shellui/ShellPrompts.h"

#include "platform/shellui/DefaultShellPrompts.h"

#include <QFileInfo>

namespace platform
{

namespace
{

IShellPrompts *&Installed()
{
    static IShellPrompts *prompts = nullptr;
    return prompts;
}

QString Question(const QStringList &paths, const QString &verb, const QString &where)
{
    if (paths.size() == 1)
        return QStringLiteral("%1 \"%2\"%3?").arg(verb, QFileInfo(paths.front()).fileName(), where);
    return QStringLiteral("%1 %2%3?").arg(verb, IShellPrompts::ItemCount(paths.size()), where);
}

} // namespace

IShellPrompts &IShellPrompts::Current()
{
    static TDefaultShellPrompts defaults;
    if (Installed())
        return *Installed();
    return defaults;
}

IShellPrompts *IShellPrompts::Install(IShellPrompts *prompts)
{
    IShellPrompts *old = Installed();
    Installed() = prompts;
    return old;
}

QString IShellPrompts::TrashQuestion(const QStringList &paths)
{
    return Question(paths, QStringLiteral("Move"), QStringLiteral(" to the Trash"));
}

QString IShellPrompts::DeleteQuestion(const QStringList &paths)
{
    return Question(paths, QStringLiteral("There is no Trash here. Permanently delete"), QString());
}

QString IShellPrompts::ItemCount(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(count);
}

QString IShellPrompts::OpenFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not open \"%1\": %2").arg(QFileInfo(path).fileName(), reason);
}

} // namespace platform
