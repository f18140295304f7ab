#include "platform/shellui/ShellTrash.h"

#include "platform/shellui/GioPtr.h"
#include "platform/shellui/ShellPrompts.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace platform
{

bool TShellTrash::Delete(const QStringList &paths)
{
    IShellPrompts &prompts = IShellPrompts::Current();
    if (paths.isEmpty() || !prompts.ConfirmTrash(paths))
        return false;
    QStringList noTrash;
    QStringList errors;
    for (const QString &path : paths) {
        TGObjectPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
        TGErrorOut err;
        if (g_file_trash(file.get(), nullptr, err.Out()))
            continue;
        if (err.Matches(G_IO_ERROR_NOT_SUPPORTED))
            noTrash.append(path);
        else
            errors.append(
                QStringLiteral("Could not move \"%1\" to the Trash: %2")
                    .arg(QFileInfo(path).fileName(), QString::fromUtf8(err.Get()->message)));
    }
    bool declined = false;
    if (!noTrash.isEmpty()) {
        if (prompts.ConfirmDeleteForGood(noTrash)) {
            for (const QString &path : noTrash) {
                std::error_code ec;
                std::filesystem::remove_all(
                    std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
                if (ec)
                    errors.append(
                        QStringLiteral("Could not delete \"%1\": %2")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(ec.message())));
            }
        } else {
            declined = true;
        }
    }
    if (!errors.isEmpty())
        prompts.ShowError(errors.join(QLatin1Char('\n')));
    return errors.isEmpty() && !declined;
}

} // namespace platform
