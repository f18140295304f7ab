/*
 * Keeps the process-wide pointer to the object that answers the shell's questions, and builds the
 * texts those questions and reports use. Current looks the pointer up on each call, so an Install
 * takes effect at the next question.
 */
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

// What a question names: one file by its name, more by their count.
QString Subject(const QStringList &paths)
{
    // An empty list takes the count branch and reads "0 items".
    return paths.size() == 1 ? QStringLiteral("\"%1\"").arg(QFileInfo(paths.front()).fileName())
                             : IShellPrompts::ItemCount(paths.size());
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
    // Read before it is overwritten, so a caller can pass the returned pointer back to Install and
    // undo its own installation.
    IShellPrompts *old = Installed();
    Installed() = prompts;
    return old;
}

QString IShellPrompts::TrashQuestion(const QStringList &paths)
{
    return tr("Move %1 to the Trash?").arg(Subject(paths));
}

QString IShellPrompts::DeleteQuestion(const QStringList &paths)
{
    return tr("There is no Trash here. Permanently delete %1?").arg(Subject(paths));
}

QString IShellPrompts::ItemCount(qsizetype count)
{
    return count == 1 ? tr("1 item") : tr("%1 items").arg(count);
}

QString IShellPrompts::OpenFailure(const QString &path, const QString &reason)
{
    return tr("Could not open \"%1\": %2").arg(QFileInfo(path).fileName(), reason);
}

} // namespace platform
