/*
 * Finds the thumbnailer entry for a file from its name. SearchFolders lists the folders, and the
 * first look-up fills the index through Index, AddFolder and Add, in folder order and by name
 * within a folder, so earlier entries win. ForFile then turns the name into MIME types and
 * ForMimeTypes looks them up. The index does not change once it is built, which keeps the returned
 * pointers valid as long as the object lives.
 */
#include "DesktopThumbnailers.h"

#include <QDir>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace imgutils
{

namespace
{

bool insideFolder(const QString &path, const QString &folder)
{
    // The added slash keeps a sibling such as /c/thumbnails2 from counting as inside
    // /c/thumbnails.
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// The absolute folders of the colon-separated list in the environment
// variable `name` (the XDG base directories count relative ones as invalid),
// or `fallback` when it has none.
QStringList dataFolders(const char *name, const QStringList &fallback)
{
    QStringList folders;
    for (const QString &folder :
         qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    }
    return folders.isEmpty() ? fallback : folders;
}

} // namespace

TDesktopThumbnailers::TDesktopThumbnailers(const QStringList &folders, int limitMs, bool sandboxed)
    : FFolders(folders), FLimitMs(limitMs), FSandboxed(sandboxed)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        FCacheRoot = QDir::cleanPath(cache + QStringLiteral("/thumbnails"));
}

const TDesktopThumbnailers::TIndex &TDesktopThumbnailers::Index() const
{
    std::call_once(FIndexed, [this] {
        QStringList seenNames;
        for (const QString &folder : FFolders)
            AddFolder(FIndex, folder, seenNames);
    });
    return FIndex;
}

QStringList TDesktopThumbnailers::SearchFolders()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    QStringList folders{
        QDir::isAbsolutePath(home) ? home : QDir::homePath() + QStringLiteral("/.local/share")};
    folders += dataFolders("XDG_DATA_DIRS",
                           {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (QString &folder : folders)
        folder = QDir::cleanPath(folder + QStringLiteral("/thumbnailers"));
    // Works on the cleaned paths, so /usr/share and /usr/share/ count as one folder and the first
    // stays.
    folders.removeDuplicates();
    return folders;
}

std::shared_ptr<const TDesktopThumbnailers> TDesktopThumbnailers::Desktop()
{
    static const std::shared_ptr<const TDesktopThumbnailers> desktop =
        std::make_shared<const TDesktopThumbnailers>(SearchFolders());
    return desktop;
}

void TDesktopThumbnailers::AddFolder(TIndex &index, const QString &folder, QStringList &seenNames)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.thumbnailer")},
                                                     QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        if (seenNames.contains(name))
            continue;
        // Noted before the entry is read, so a file that gives no entry, or one that is not
        // installed, still hides the same name in later folders.
        seenNames.append(name);
        std::optional<TThumbnailerEntry> entry =
            TThumbnailerEntry::Read(folder + QLatin1Char('/') + name);
        if (entry && entry->Installed())
            Add(index, std::move(*entry));
    }
}

void TDesktopThumbnailers::Add(TIndex &index, TThumbnailerEntry entry)
{
    const QMimeDatabase database;
    bool claims = false;
    for (const QString &type : entry.MimeTypes()) {
        const QMimeType known = database.mimeTypeForName(type);
        // Aliases become the canonical name, the form ForFile looks up; a type the database does
        // not know keeps its own name, in lower case.
        const QString key = (known.isValid() ? known.name() : type).toLower();
        if (index.ByType.contains(key))
            continue;
        // The size is the position the entry gets when it is pushed after the loop; an entry whose
        // types were all claimed earlier is not stored.
        index.ByType.insert(key, index.Entries.size());
        claims = true;
    }
    if (claims)
        index.Entries.push_back(std::move(entry));
}

const TThumbnailerEntry *TDesktopThumbnailers::ForMimeTypes(const QStringList &mimeTypes) const
{
    const TIndex &index = Index();
    for (const QString &type : mimeTypes) {
        const auto found = index.ByType.constFind(type.toLower());
        if (found != index.ByType.constEnd())
            return &index.Entries[*found];
    }
    return nullptr;
}

const TThumbnailerEntry *TDesktopThumbnailers::ForFile(const QString &path) const
{
    if (Empty() || insideFolder(path, FCacheRoot))
        return nullptr;
    const QMimeDatabase database;
    // Qt's order is kept, so the first listed type that has an entry decides.
    const QList<QMimeType> types =
        database.mimeTypesForFileName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    QStringList names;
    for (const QMimeType &type : types)
        names.append(type.name());
    return ForMimeTypes(names);
}

} // namespace imgutils
