#pragma once
// A folder of the file-system namespace: the object through which the item
// model lists, names, parses, binds, compares, tests and renames items. The
// desktop is the root folder "/" and its PIDL is the empty list; every other
// folder is reached by binding a PIDL whose identifiers are path components.
//
// Threading and ownership: folder objects are shared (std::shared_ptr) and used
// on the user-interface thread only. A child's kind travels in its identifier;
// sizes, times and modes that CompareIDs reads are cached per folder and read
// again after every EnumObjects. PIDLs
// handed in are borrowed; PIDLs handed out belong to the caller.
#include "platform/shell/ShellAllocator.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{

class TShellFolder
{
public:
    // A folder for an existing host folder path (encoded file name, no trailing
    // "/" except for the root). Use Desktop() and BindToObject to obtain folders.
    explicit TShellFolder(QByteArray hostPath);

    // The process-wide desktop folder ("/").
    static std::shared_ptr<TShellFolder> Desktop();
    // The absolute PIDL of a special folder (CSIDL_DESKTOP: the empty list;
    // CSIDL_DESKTOPDIRECTORY: the user's desktop folder); nullptr when it does not exist.
    static TPidl SpecialFolderLocation(int csidl);

    // The folder's host path.
    QString Path() const;

    // Lists the children chosen by SHCONTF_* flags (hidden = name starting with
    // "."), one single-identifier PIDL each, in directory order. False when the
    // folder cannot be read; `children` is then left unchanged.
    bool EnumObjects(std::uint32_t flags, std::vector<TPidl> &children);

    // Parses an absolute host path below this folder into a PIDL relative to it.
    // Fails (nullptr) for a relative path, a path outside the folder, a "." or ".."
    // component, or an object that does not exist. Empty components ("//") are
    // skipped, so the PIDL's parsing name then differs from the given text. When
    // `attributes` is given it receives the object's attributes.
    TPidl ParseDisplayName(const QString &name, std::uint32_t *attributes = nullptr);

    // The folder named by a PIDL relative to this one (the empty PIDL gives this
    // folder's path again); nullptr when that is not an existing folder.
    std::shared_ptr<TShellFolder> BindToObject(const std::uint8_t *pidl);

    // Name of a relative PIDL: SHGDN_FORPARSING the full host path (with
    // SHGDN_INFOLDER only the name), anything else the last component's name. The
    // empty PIDL names this folder. No value for nullptr.
    std::optional<QString> GetDisplayNameOf(const std::uint8_t *pidl, std::uint32_t flags);

    // Attributes shared by all `count` PIDLs (relative to this folder): folder and
    // file-system ancestor for a directory, link for a symbolic link, hidden, file
    // system, and, when asked for in `attributes`, can-copy, can-rename/move/delete,
    // read-only and drop target from access(). The kind bits of a child come from
    // its identifier; the access bits look at the object, and then a missing one
    // fails the query.
    bool GetAttributesOf(const std::uint8_t *const *pidls, int count, std::uint32_t &attributes);

    // Orders two relative PIDLs by a column (0 name, 1 size, 2 type = extension,
    // 3 date = last write, 4 attributes, 5 date taken = a JPEG's EXIF
    // DateTimeOriginal, else the last write): folders before other items, then the
    // column, then case-insensitive natural name order, then the name's bytes, so
    // only the same item compares 0. Returns -1, 0 or 1.
    int CompareIDs(int column, const std::uint8_t *a, const std::uint8_t *b);

    // Renames a child in place. Refuses an empty name, ".", "..", a name holding
    // "/", and an existing target (it never overwrites); the child's own name
    // renames nothing and succeeds. The new child's PIDL, or nullptr when the
    // rename did not happen, with the reason in `why` (when given) for the user.
    TPidl SetNameOf(const std::uint8_t *child, const QString &name, std::uint32_t flags,
                    QString *why = nullptr);

private:
    // What lstat told about a child, for the size, date and attribute columns.
    struct TEntry {
        qint64 size = 0;
        qint64 mtimeNs = 0;
        std::uint32_t mode = 0;
        // The date-taken column's time, once read.
        std::optional<qint64> takenNs;
    };

    QByteArray ChildPath(const QByteArray &name) const;
    QByteArray PathOf(const std::uint8_t *pidl) const;
    const TEntry &Entry(const QByteArray &name);
    qint64 TakenNs(const QByteArray &name);
    int CompareChildren(int column, const std::uint8_t *a, const std::uint8_t *b);

    QByteArray FPath;
    QHash<QByteArray, TEntry> FEntries;
};

} // namespace platform
