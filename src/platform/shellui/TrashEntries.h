#pragma once
// The freedesktop Trash's entries of items this program moved there, so that
// the move can be undone. GIO's g_file_trash does not say where an item went:
// a TTrashEntries made before the move notes the entries already in every
// Trash folder the items can go to (the home Trash and those at the top of
// the items' mounts); Added, after the move, reads only the entries that
// appeared since and keeps those whose ".trashinfo" names one of the items.
// Restore puts entries back at the original path their ".trashinfo" records,
// never over something that now has that name.
// Threading: any thread; an object is used by one thread at a time.
// Ownership: everything is copied.
#include <QByteArray>
#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace platform
{

// An item in the Trash: the path it had (as its trashinfo gives it), its
// content in the Trash's "files" folder and its ".trashinfo" file.
struct TTrashedItem {
    QString original;
    QByteArray file;
    QByteArray info;
};

class TTrashEntries
{
    Q_DECLARE_TR_FUNCTIONS(TTrashEntries)

public:
    // Notes the entries the Trash folders of `paths` hold now.
    explicit TTrashEntries(const QStringList &paths);
    // The entries added since for any of the paths, in the order of `paths`.
    std::vector<TTrashedItem> Added() const;
    // Puts each item back at its original path (missing folders on the way
    // are made again). An item whose original path is taken now, or that is
    // no longer in the Trash, stays where it is; one line each says why.
    // `restored` gets the paths put back.
    static QStringList Restore(const std::vector<TTrashedItem> &items, QStringList *restored);
    // The Trash folders (each holding "files" and "info") an item at `path`
    // can be moved to.
    static QList<QByteArray> TrashFoldersOf(const QString &path);
    // The original path a ".trashinfo" file names; empty when it names none.
    static QString OriginalPath(const QByteArray &infoFile);

private:
    QStringList FPaths;
    // Each Trash folder's "info" entries before the move.
    std::map<QByteArray, QSet<QByteArray>> FBefore;
};

} // namespace platform
