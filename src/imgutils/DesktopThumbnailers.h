#pragma once
// The desktop's thumbnailers: the freedesktop `.thumbnailer` entries of the
// `thumbnailers` folders of the user's and the system's data folders
// ($XDG_DATA_HOME, default ~/.local/share, then each of $XDG_DATA_DIRS,
// default /usr/local/share:/usr/share), read once into an index from MIME
// type to entry. As in every XDG data lookup, the first folder holding a file
// name defines it and hides the same name further on; within the folders the
// first entry claiming a MIME type renders it. Entries whose TryExec program
// is missing claim nothing.
//
// A file is matched by its name alone (the MIME types its name gives, exactly:
// a thumbnailer for text/plain is not handed C sources, as on the desktop),
// so a folder listing never reads the files.
// Files inside the shared thumbnail cache ($XDG_CACHE_HOME/thumbnails) get no
// thumbnailer: thumbnails are never made of thumbnails.
//
// Threading: any number of threads may look up at once; the first look-up
// builds the index, the others wait for it. Ownership: a value, shared read-only (Desktop is one
// per process).
#include "ThumbnailerEntry.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

namespace imgutils
{

class TDesktopThumbnailers
{
public:
    // The longest one thumbnailer may run on one file before it is killed: as
    // long as a video is read at most.
    static constexpr int DefaultLimitMs = 5000;

    // The index of the entries in `folders` (each a `thumbnailers` folder,
    // first one first), whose programs may run `limitMs` per file, confined
    // (TThumbnailerSandbox) when `sandboxed` and bwrap works here; the
    // folders are read at the first look-up.
    explicit TDesktopThumbnailers(const QStringList &folders, int limitMs = DefaultLimitMs,
                                  bool sandboxed = true);

    // The `thumbnailers` folders of the data folders the environment names
    // now, first one first.
    static QStringList SearchFolders();
    // The index of SearchFolders, read on the first call; the same object
    // afterwards.
    static std::shared_ptr<const TDesktopThumbnailers> Desktop();

    bool Empty() const { return Index().Entries.empty(); }
    int LimitMs() const { return FLimitMs; }
    bool Sandboxed() const { return FSandboxed; }
    const QString &CacheRoot() const { return FCacheRoot; }

    // The entry for the first of `mimeTypes` that has one; null when none has.
    const TThumbnailerEntry *ForMimeTypes(const QStringList &mimeTypes) const;
    // The entry for the file at the absolute, clean `path`, by the MIME
    // types its name gives. Null for files inside the thumbnail cache and for
    // names no entry claims.
    const TThumbnailerEntry *ForFile(const QString &path) const;

private:
    struct TIndex {
        std::vector<TThumbnailerEntry> Entries;
        // Lower-case MIME type (aliases resolved) -> index into Entries.
        QHash<QString, std::size_t> ByType;
    };

    // The index, read from FFolders on the first call.
    const TIndex &Index() const;
    static void AddFolder(TIndex &index, const QString &folder, QStringList &seenNames);
    static void Add(TIndex &index, TThumbnailerEntry entry);

    QStringList FFolders;
    mutable std::once_flag FIndexed;
    mutable TIndex FIndex;
    int FLimitMs;
    bool FSandboxed;
    QString FCacheRoot;
};

} // namespace imgutils
