#include "platform/shellui/TrashEntries.h"

#include "platform/core/FileNameBytes.h"
#include "platform/core/FileRename.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

const QByteArray InfoSuffix = QByteArrayLiteral(".trashinfo");
// A trashinfo file is a few lines; anything larger is no trashinfo.
constexpr qint64 MaxInfoBytes = 64 * 1024;

QByteArray ParentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The home Trash: "Trash" in the user's data folder, as GIO and the desktop
// place it.
QByteArray HomeTrash()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/'))
        data = QFile::encodeName(QDir::homePath()) + "/.local/share";
    return data + "/Trash";
}

// The top folder of the mount holding `path` (which exists): the last folder
// upwards on the same device.
QByteArray MountTop(QByteArray path)
{
    struct stat here {
    };
    if (::stat(path.constData(), &here) != 0)
        return {};
    while (path != "/") {
        const QByteArray parent = ParentOf(path);
        struct stat above {
        };
        if (::stat(parent.constData(), &above) != 0 || above.st_dev != here.st_dev)
            break;
        path = parent;
    }
    return path;
}

// The names of the trashinfo files in `trash`'s "info" folder.
QSet<QByteArray> InfoNames(const QByteArray &trash)
{
    QSet<QByteArray> names;
    DIR *dir = ::opendir((trash + "/info").constData());
    if (dir == nullptr)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.endsWith(InfoSuffix))
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

// The mount top a trashinfo's relative path starts from: the folder holding
// ".Trash-UID", or ".Trash" holding "UID". Empty for the home Trash, whose
// paths are absolute.
QByteArray TopOfTrash(const QByteArray &trash)
{
    if (NameOf(trash).startsWith(".Trash-"))
        return ParentOf(trash);
    if (NameOf(ParentOf(trash)) == ".Trash")
        return ParentOf(ParentOf(trash));
    return {};
}

} // namespace

QList<QByteArray> TTrashEntries::TrashFoldersOf(const QString &path)
{
    QList<QByteArray> folders{HomeTrash()};
    const QByteArray top = MountTop(ParentOf(FileNameBytes(path)));
    if (!top.isEmpty()) {
        const QByteArray base = top == "/" ? QByteArray() : top;
        const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
        for (const QByteArray &folder : {base + "/.Trash/" + uid, base + "/.Trash-" + uid})
            if (!folders.contains(folder))
                folders.append(folder);
    }
    return folders;
}

QString TTrashEntries::OriginalPath(const QByteArray &infoFile)
{
    const std::optional<QByteArray> text = ReadRegularFile(FileNameText(infoFile), MaxInfoBytes);
    if (!text)
        return {};
    bool inGroup = false;
    for (QByteArray line : text->split('\n')) {
        line = line.trimmed();
        if (line.startsWith('['))
            inGroup = line == "[Trash Info]";
        else if (inGroup && line.startsWith("Path=")) {
            const QByteArray path = QByteArray::fromPercentEncoding(line.mid(5));
            if (path.isEmpty())
                return {};
            if (path.startsWith('/'))
                return FileNameText(path);
            // A Trash at a mount's top records paths from that top.
            const QByteArray top = TopOfTrash(ParentOf(ParentOf(infoFile)));
            if (top.isEmpty())
                return {};
            return FileNameText((top == "/" ? QByteArray() : top) + '/' + path);
        }
    }
    return {};
}

TTrashEntries::TTrashEntries(const QStringList &paths) : FPaths(paths)
{
    for (const QString &path : paths)
        for (const QByteArray &trash : TrashFoldersOf(path))
            if (FBefore.find(trash) == FBefore.end())
                FBefore.emplace(trash, InfoNames(trash));
}

std::vector<TTrashedItem> TTrashEntries::Added() const
{
    std::vector<TTrashedItem> found;
    for (const auto &[trash, before] : FBefore) {
        for (const QByteArray &name : InfoNames(trash)) {
            if (before.contains(name))
                continue;
            const QByteArray info = trash + "/info/" + name;
            const QString original = OriginalPath(info);
            if (!FPaths.contains(original))
                continue; // another program's entry of the same moment
            found.push_back({original, trash + "/files/" + name.chopped(InfoSuffix.size()), info});
        }
    }
    std::sort(found.begin(), found.end(), [this](const TTrashedItem &a, const TTrashedItem &b) {
        return FPaths.indexOf(a.original) < FPaths.indexOf(b.original);
    });
    return found;
}

QStringList TTrashEntries::Restore(const std::vector<TTrashedItem> &items, QStringList *restored)
{
    QStringList failures;
    for (const TTrashedItem &item : items) {
        // The trashinfo is read again: its path is the one the Trash keeps.
        const QString original = OriginalPath(item.info);
        const QString shown = FileNameShown(QFileInfo(item.original).fileName());
        if (original.isEmpty() || !PathExists(FileNameText(item.file))) {
            failures.append(tr("\"%1\" is no longer in the Trash.").arg(shown));
            continue;
        }
        const QByteArray to = FileNameBytes(original);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(ParentOf(to).toStdString()), ec);
        if (!RenameNoReplace(item.file, to)) {
            const int error = errno;
            failures.append(
                error == EEXIST
                    ? tr("\"%1\" was not restored: a file of that name exists in its place.")
                          .arg(FileNameShown(original))
                    : tr("\"%1\" could not be restored: %2")
                          .arg(shown, QString::fromLocal8Bit(std::strerror(error))));
            continue;
        }
        ::unlink(item.info.constData());
        if (restored)
            restored->append(original);
    }
    return failures;
}

} // namespace platform
