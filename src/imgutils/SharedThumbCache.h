#pragma once
// The desktop's shared thumbnail cache (the freedesktop Thumbnail Managing
// Standard), which file managers, image viewers and file pickers fill and read:
// under the cache root (normally $XDG_CACHE_HOME/thumbnails) the size folders
// normal (128), large (256), x-large (512) and xx-large (1024) hold one PNG per
// file, named by the MD5 of the file's file:// URI, whose text keys
// Thumb::URI and Thumb::MTime (and Thumb::Size when present) must match the
// file for the picture to be used; every key is written as an uncompressed
// tEXt chunk, the only kind some desktop libraries read. Pictures are stored
// upright (turned by their EXIF orientation), as the desktop's other writers
// store them; entries an earlier version of this program wrote, which may lie
// sideways, count as missing and are replaced. Failed renders are recorded under
// fail/<program>-<version>/ so that a file is not tried again until it changes.
//
// Entries are written to a temporary name in their folder and renamed into
// place (mode 0600, folders 0700), so a reader never sees half an entry. No
// entry is written for files inside the cache root or inside the folders given
// as temporary ones; files inside the cache root are never looked up either.
//
// Threading: every operation is const and works on the file system only, so
// one object may serve all worker threads at once. Ownership: plain value.
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace imgutils
{

class TSharedThumbCache
{
public:
    // The facts an entry is checked against, taken from the file itself.
    struct TSource {
        QString Path;
        QByteArray Uri;
        std::int64_t MTime = 0;
        std::int64_t Size = 0;
        bool Valid = false; // false: the file could not be examined
    };

    enum TLookup { tlMiss, tlHit, tlFailed };

    // `root` is the cache's folder; `program` and `version` name this
    // program's fail/ folder; files under `noStoreFolders` (temporary folders)
    // get no entries.
    TSharedThumbCache(QString root, QString program, QString version, QStringList noStoreFolders);
    // The desktop's cache for this user: the generic cache location (honouring
    // XDG_CACHE_HOME) + "/thumbnails", failures recorded as this program's
    // ("vostrel" and its version); the system's temporary folders get no
    // entries.
    static TSharedThumbCache ForDesktop();

    const QString &Root() const { return FRoot; }
    // The pixel size of the smallest size folder whose pictures cover a box
    // of w x h device pixels; 0 when none does.
    static int FolderPixels(int w, int h);
    // "normal", "large", "x-large" or "xx-large" for a folder's pixel size.
    static QString FolderName(int pixels);
    // The file:// URI of an absolute path, escaped as the desktop's libraries
    // escape it (so that the same file gets the same entry name everywhere).
    static QByteArray UriOf(const QString &path);
    // The entry's file name for a URI: the lower-case hex MD5 and ".png".
    static QString EntryName(const QByteArray &uri);
    QString EntryPath(const QByteArray &uri, int pixels) const;
    QString FailPath(const QByteArray &uri) const;

    // Examines the file at `path` (made absolute and clean, not resolved
    // through links, as other programs name it).
    static TSource Describe(const QString &path);

    // Whether the cache may be consulted for the file (not inside the root).
    bool MayRead(const QString &path) const;
    // Whether entries may be written for the file.
    bool MayStore(const QString &path) const;

    // A valid entry of the size folder for `pixels` (tlHit: `picture` and
    // `sourceSize`, the latter empty when the entry does not say), a valid
    // failure record of this program (tlFailed), or neither (tlMiss). Damaged,
    // stale and foreign entries count as missing.
    TLookup Find(const TSource &source, int pixels, QImage &picture, QSize &sourceSize) const;
    // Writes the entry for `source` into the size folder for `pixels`; false
    // when it could not be written (the cache is then left as it was).
    bool Store(const TSource &source, int pixels, const QImage &picture, QSize sourceSize,
               const QString &mimeType) const;
    // Records that this program could not render the file.
    bool StoreFailure(const TSource &source) const;

private:
    bool WriteEntry(const QString &folder, const QString &file, const QByteArray &png) const;
    // The entry's picture when it is valid for `source` and no larger than
    // `pixels` a side; `keys` gets its keys.
    QImage ReadEntry(const QString &file, const TSource &source, int pixels,
                     QMap<QByteArray, QString> &keys) const;
    // Whether an entry's keys show an earlier version of this program wrote
    // it, before entries were stored upright.
    bool EarlierOwnEntry(const QMap<QByteArray, QString> &keys) const;

    QString FRoot;
    QString FFailFolder;
    QString FProgram;
    QString FSoftware;
    QStringList FNoStore;
};

} // namespace imgutils
