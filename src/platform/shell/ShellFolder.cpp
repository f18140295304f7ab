/*
 * Browses, names, compares and renames file-system items addressed by PIDLs relative to a folder's
 * host path. PathOf turns a PIDL into a path for the lstat, stat and access calls, while the kind
 * of a direct child is taken from its identifier where that is enough. The comparison methods read
 * sizes, times and modes through Entry and TakenNs, which fill FEntries on first use. A successful
 * EnumObjects empties that cache and SetNameOf drops the two names it touched, so changes made by
 * others reach the sorting only after the next listing.
 */
#include "platform/shell/ShellFolder.h"

#include "platform/core/FileNameBytes.h"
#include "platform/core/FileRename.h"
#include "platform/jpeg/ExifData.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellTypes.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

struct TDirCloser {
    void operator()(DIR *d) const { closedir(d); }
};

// "/home/a" gives "/home". A slash at index 0 ("/a", or the root itself) or no slash at all gives
// "/", never an empty path.
QByteArray ParentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

std::uint32_t KindAttributes(bool isDir, bool isLink, const QByteArray &name)
{
    std::uint32_t a = SFGAO_FILESYSTEM;
    if (isDir)
        a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if (isLink)
        a |= SFGAO_LINK;
    if (name.startsWith('.'))
        a |= SFGAO_HIDDEN;
    return a;
}

// The bits that cost an access() call, computed only when asked for.
std::uint32_t AccessAttributes(const QByteArray &path, bool isDir, std::uint32_t asked)
{
    std::uint32_t a = 0;
    // Copying a folder needs search permission as well as read permission. access() follows links,
    // so a link is judged by its target.
    if (asked & SFGAO_CANCOPY && access(path.constData(), isDir ? R_OK | X_OK : R_OK) == 0)
        a |= SFGAO_CANCOPY;
    // Renaming, moving and deleting change the directory that holds the entry, so the parent's
    // permissions decide. One test answers all three, and asking for one bit may therefore return
    // the others too.
    if (asked & (SFGAO_CANRENAME | SFGAO_CANMOVE | SFGAO_CANDELETE) &&
        access(ParentOf(path).constData(), W_OK | X_OK) == 0)
        a |= SFGAO_CANRENAME | SFGAO_CANMOVE | SFGAO_CANDELETE;
    if (asked & SFGAO_CANLINK)
        a |= SFGAO_CANLINK;
    if (asked & SFGAO_READONLY && access(path.constData(), W_OK) != 0)
        a |= SFGAO_READONLY;
    if (asked & SFGAO_DROPTARGET && isDir && access(path.constData(), W_OK | X_OK) == 0)
        a |= SFGAO_DROPTARGET;
    return a;
}

// Attributes of an object found by lstat; false when it does not exist.
bool LstatAttributes(const QByteArray &path, std::uint32_t asked, std::uint32_t &out)
{
    struct stat st {
    };
    if (lstat(path.constData(), &st) != 0)
        return false;
    const bool isDir = S_ISDIR(st.st_mode);
    const bool isLink = S_ISLNK(st.st_mode);
    const QByteArray name = path == "/" ? QByteArray("/") : path.mid(path.lastIndexOf('/') + 1);
    out = KindAttributes(isDir, isLink, name) | AccessAttributes(path, isDir, asked);
    // A link to a folder takes drops into the folder it points at.
    struct stat target {
    };
    if (isLink && (asked & SFGAO_DROPTARGET) && stat(path.constData(), &target) == 0 &&
        S_ISDIR(target.st_mode))
        out |= AccessAttributes(path, true, SFGAO_DROPTARGET);
    return true;
}

// The attribute bits that need an access() call on the object.
constexpr std::uint32_t AccessBits = SFGAO_CANCOPY | SFGAO_CANRENAME | SFGAO_CANMOVE |
                                     SFGAO_CANDELETE | SFGAO_READONLY | SFGAO_DROPTARGET;

// The kind of an existing object (a link is not followed); false when it does not exist.
bool KindOf(const QByteArray &path, TItemKind &kind)
{
    struct stat st {
    };
    if (lstat(path.constData(), &st) != 0)
        return false;
    kind = S_ISDIR(st.st_mode) ? ikFolder : (S_ISLNK(st.st_mode) ? ikLink : ikFile);
    return true;
}

// Order of the attributes column: plain, read-only, hidden, link.
int AttributeRank(TItemKind kind, const QByteArray &name, std::uint32_t mode)
{
    // The weights order the groups: a hidden read-only file gets 2 + 1 = 3 and still sorts before
    // any link, which gets at least 4. Mode 0, which Entry stores for a child it could not
    // examine, counts as read-only.
    return (kind == ikLink ? 4 : 0) | (name.startsWith('.') ? 2 : 0) | ((mode & S_IWUSR) ? 0 : 1);
}

int Sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Natural order ignoring ASCII letter case: runs of digits compare by value.
// Bytes of other characters compare by value (UTF-8 keeps code point order).
int NaturalCompare(const QByteArray &a, const QByteArray &b)
{
    qsizetype i = 0, j = 0;
    const qsizetype n = a.size(), m = b.size();
    while (i < n && j < m) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Leading zeros do not count, so "a007" and "a7" compare equal here; CompareChildren
            // settles such ties by the bytes.
            while (i < n && a[i] == '0')
                ++i;
            while (j < m && b[j] == '0')
                ++j;
            qsizetype ei = i, ej = j;
            while (ei < n && IsDigit(a[ei]))
                ++ei;
            while (ej < m && IsDigit(b[ej]))
                ++ej;
            // Without leading zeros the longer run is the larger number: "img2" precedes "img10"
            // because 1 digit is fewer than 2. No run is converted to an integer, so long ones
            // cannot overflow.
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            continue;
        }
        const unsigned char ca = std::uint8_t(FoldAscii(a[i])), cb = std::uint8_t(FoldAscii(b[j]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one name is used up here; the one with bytes left over sorts later.
    return Sign(qint64(n - i) - qint64(m - j));
}

// Includes the dot: "a.tar.gz" gives ".gz". A name whose only dot comes first, such as ".profile",
// has no extension.
QByteArray ExtensionOf(const QByteArray &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot <= 0 ? QByteArray() : name.mid(dot);
}

bool ValidName(const QByteArray &name)
{
    // A slash would move the item to another folder, and a zero byte would cut the name short in
    // system calls that take C strings.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

} // namespace

TShellFolder::TShellFolder(QByteArray hostPath) : FPath(std::move(hostPath)) {}

std::shared_ptr<TShellFolder> TShellFolder::Desktop()
{
    static const std::shared_ptr<TShellFolder> desktop = std::make_shared<TShellFolder>("/");
    return desktop;
}

TPidl TShellFolder::SpecialFolderLocation(int csidl)
{
    if (csidl == CSIDL_DESKTOP)
        return TItemIdList::FromNames({});
    if (csidl == CSIDL_DESKTOPDIRECTORY)
        return Desktop()->ParseDisplayName(
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    return nullptr;
}

QString TShellFolder::Path() const
{
    return platform::FileNameText(FPath);
}

QByteArray TShellFolder::ChildPath(const QByteArray &name) const
{
    return FPath == "/" ? "/" + name : FPath + '/' + name;
}

QByteArray TShellFolder::PathOf(const std::uint8_t *pidl) const
{
    // Shortcut for the common case of a direct child; the loop below would build the same path.
    // The empty PIDL adds nothing and yields FPath itself.
    if (TItemIdList::IsSingle(pidl))
        return ChildPath(TItemIdList::FirstNameView(pidl));
    QByteArray path = FPath;
    for (const QByteArray &name : TItemIdList::Names(pidl))
        path = path == "/" ? "/" + name : path + '/' + name;
    return path;
}

bool TShellFolder::EnumObjects(std::uint32_t flags, std::vector<TPidl> &children)
{
    std::unique_ptr<DIR, TDirCloser> dir(opendir(FPath.constData()));
    if (!dir)
        return false;
    FEntries.clear(); // sizes and times are read again when next asked for
    while (const dirent *e = readdir(dir.get())) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        TItemKind kind = ikFile;
        // The type in the directory entry saves an lstat per child; only file systems that report
        // DT_UNKNOWN need KindOf. A link stays ikLink even when it points at a folder, so the
        // filter below lists it among the non-folders.
        if (e->d_type == DT_DIR)
            kind = ikFolder;
        else if (e->d_type == DT_LNK)
            kind = ikLink;
        else if (e->d_type == DT_UNKNOWN && !KindOf(ChildPath(name), kind))
            continue; // gone since it was listed
        if (!(flags & SHCONTF_INCLUDEHIDDEN) && name.startsWith('.'))
            continue;
        if (!(flags & (kind == ikFolder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)))
            continue;
        children.push_back(TItemIdList::FromItems({{name, kind}}));
    }
    return true;
}

// Returns the cached facts about a child, reading them on first use. A failed lstat is cached too,
// as size 0, time 0 and mode 0, until the entry is dropped. The reference holds only until the
// next insertion, which may move the table's contents.
const TShellFolder::TEntry &TShellFolder::Entry(const QByteArray &name)
{
    auto it = FEntries.find(name);
    if (it != FEntries.end())
        return *it;
    TEntry entry;
    struct stat st {
    };
    if (lstat(ChildPath(name).constData(), &st) == 0) {
        entry.size = st.st_size;
        entry.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        entry.mode = st.st_mode;
    }
    // A deep copy of the key: `name` may refer into a PIDL.
    return *FEntries.insert(QByteArray(name.constData(), name.size()), entry);
}

qint64 TShellFolder::TakenNs(const QByteArray &name)
{
    // Makes sure the entry exists, so the find below cannot miss; it is repeated because Entry
    // returns a const reference and takenNs has to be written.
    Entry(name);
    TEntry &entry = *FEntries.find(name);
    if (!entry.takenNs) {
        // Only regular files are opened: a FIFO named like a photo never blocks.
        const std::optional<qint64> ms =
            S_ISREG(entry.mode)
                ? TExifData::FromJpegFile(platform::FileNameText(ChildPath(name))).takenMs
                : std::nullopt;
        // EXIF gives milliseconds and the cache holds nanoseconds: 1500 becomes 1500000000. The
        // fallback is stored as well, so a file without the tag is opened only once.
        entry.takenNs = ms ? *ms * 1000000 : entry.mtimeNs;
    }
    return *entry.takenNs;
}

TPidl TShellFolder::ParseDisplayName(const QString &name, std::uint32_t *attributes)
{
    const QByteArray path = platform::FileNameBytes(name);
    // The root's base is empty so that base + '/' is "/" and not "//". For the folder "/home" the
    // required prefix is "/home/", which keeps out "/homework"; "/home/a//b" then splits into "",
    // "a", "" and "b", giving the items a and b.
    const QByteArray base = FPath == "/" ? QByteArray() : FPath;
    if (!path.startsWith(base + '/'))
        return nullptr;
    std::vector<TItemId> items;
    QByteArray walked = base;
    for (const QByteArray &part : path.mid(base.size()).split('/')) {
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..")
            return nullptr;
        walked += '/' + part;
        TItemKind kind = ikFile;
        // Checked at each level because every identifier records its kind. A link in the middle is
        // recorded as a link, while the parts after it are looked up through it.
        if (!KindOf(walked, kind))
            return nullptr;
        items.push_back({part, kind});
    }
    TPidl pidl = TItemIdList::FromItems(items);
    std::uint32_t found = 0;
    // On input `attributes` holds the bits asked for; it is overwritten only on success.
    if (!pidl || !LstatAttributes(PathOf(pidl.get()), attributes ? *attributes : 0, found))
        return nullptr;
    if (attributes)
        *attributes = found;
    return pidl;
}

std::shared_ptr<TShellFolder> TShellFolder::BindToObject(const std::uint8_t *pidl)
{
    if (!pidl)
        return nullptr;
    const QByteArray path = PathOf(pidl);
    struct stat st {
    };
    // stat follows links, unlike KindOf, so a link to a folder can be opened; the new folder keeps
    // the path through the link.
    if (stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    return std::make_shared<TShellFolder>(path);
}

std::optional<QString> TShellFolder::GetDisplayNameOf(const std::uint8_t *pidl, std::uint32_t flags)
{
    if (!pidl)
        return std::nullopt;
    const std::vector<QByteArray> names = TItemIdList::Names(pidl);
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER))
        return platform::FileNameText(PathOf(pidl));
    if (names.empty())
        return platform::FileNameText(FPath == "/" ? FPath : FPath.mid(FPath.lastIndexOf('/') + 1));
    return platform::FileNameText(names.back());
}

bool TShellFolder::GetAttributesOf(const std::uint8_t *const *pidls, int count,
                                   std::uint32_t &attributes)
{
    if (!pidls || count <= 0)
        return false;
    const std::uint32_t asked = attributes;
    // Starts with all bits set so that the first item's bits pass unchanged; each further item can
    // only clear some. A folder and a plain file end up sharing SFGAO_FILESYSTEM but not
    // SFGAO_FOLDER.
    std::uint32_t common = ~std::uint32_t(0);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t *pidl = pidls[i];
        if (!pidl)
            return false;
        std::uint32_t a = 0;
        if (!TItemIdList::IsSingle(pidl) || (asked & AccessBits)) {
            // Access bits (or a deeper item) need the object itself.
            if (!LstatAttributes(PathOf(pidl), asked, a))
                return false;
        } else {
            // The kind recorded in the identifier answers without a system call.
            const TItemKind kind = TItemIdList::FirstKind(pidl);
            // SFGAO_CANLINK needs no access() call and is not in AccessBits, so this branch has to
            // add it itself when asked.
            a = KindAttributes(kind == ikFolder, kind == ikLink, TItemIdList::FirstNameView(pidl)) |
                (asked & SFGAO_CANLINK);
        }
        common &= a;
    }
    attributes = common;
    return true;
}

int TShellFolder::CompareChildren(int column, const std::uint8_t *a, const std::uint8_t *b)
{
    const QByteArray na = TItemIdList::FirstNameView(a), nb = TItemIdList::FirstNameView(b);
    const TItemKind ka = TItemIdList::FirstKind(a), kb = TItemIdList::FirstKind(b);
    const bool da = ka == ikFolder, db = kb == ikFolder;
    // Decided before the column, so folders lead in every column. A link to a folder has kind
    // ikLink and sorts with the files.
    if (da != db)
        return da ? -1 : 1;
    int r = 0;
    if (column == 2) {
        r = da ? 0 : NaturalCompare(ExtensionOf(na), ExtensionOf(nb));
    } else if (column == 5) {
        const qint64 ta = TakenNs(na), tb = TakenNs(nb);
        r = Sign(ta - tb);
    } else if (column == 1 || column == 3 || column == 4) {
        const TEntry ea = Entry(na), eb = Entry(nb); // copies: the second look-up may rehash
        if (column == 1)
            r = da ? 0 : Sign(ea.size - eb.size);
        else if (column == 3)
            r = Sign(ea.mtimeNs - eb.mtimeNs);
        else
            r = Sign(AttributeRank(ka, na, ea.mode) - AttributeRank(kb, nb, eb.mode));
    }
    if (r == 0)
        r = NaturalCompare(na, nb);
    // Names that differ only in case or leading zeros still need a fixed order: "File" precedes
    // "file" because 'F' is the smaller byte.
    if (r == 0)
        r = Sign(qint64(na.compare(nb)));
    return r;
}

int TShellFolder::CompareIDs(int column, const std::uint8_t *a, const std::uint8_t *b)
{
    const bool hasA = TItemIdList::Count(a) > 0, hasB = TItemIdList::Count(b) > 0;
    if (!hasA || !hasB)
        return Sign(qint64(hasA) - qint64(hasB));
    if (const int r = CompareChildren(column, a, b); r != 0)
        return r;
    const bool moreA = !TItemIdList::IsSingle(a), moreB = !TItemIdList::IsSingle(b);
    // When one list ends here, it names an ancestor of the other item and sorts first: "a"
    // precedes "a/b".
    if (!moreA || !moreB)
        return Sign(qint64(moreA) - qint64(moreB));
    // Same first component: compare the rest inside that child folder.
    TShellFolder child(ChildPath(TItemIdList::FirstName(a)));
    // An identifier starts with its size in two bytes, low byte first, and adding it steps to the
    // next one: bytes 12 and 0 advance by 12. The recursion ends because each level drops one
    // identifier.
    const std::uint8_t *restA = a + (a[0] | (a[1] << 8));
    const std::uint8_t *restB = b + (b[0] | (b[1] << 8));
    return child.CompareIDs(column, restA, restB);
}

TPidl TShellFolder::SetNameOf(const std::uint8_t *child, const QString &name, std::uint32_t,
                              QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    const QByteArray newName = platform::FileNameBytes(name);
    if (!TItemIdList::IsSingle(child))
        return refuse(QStringLiteral("The item cannot be renamed."));
    if (newName.isEmpty())
        return refuse(QStringLiteral("A file name cannot be empty."));
    if (!ValidName(newName))
        return refuse(QStringLiteral("A file name cannot be \".\" or \"..\" or contain \"/\"."));
    const QByteArray oldName = TItemIdList::FirstName(child);
    // Has to come before the rename, which would find the child itself at the target and refuse it
    // as existing.
    if (newName == oldName)
        return TItemIdList::FromItems({{newName, TItemIdList::FirstKind(child)}});
    if (!RenameNoReplace(ChildPath(oldName), ChildPath(newName))) {
        // A rename onto a folder that is not empty may report ENOTEMPTY instead of EEXIST; both
        // mean that the name is taken.
        if (errno == EEXIST || errno == ENOTEMPTY)
            return refuse(QStringLiteral("\"%1\" already exists.").arg(name));
        return refuse(QStringLiteral("\"%1\" could not be renamed: %2")
                          .arg(platform::FileNameText(oldName),
                               QString::fromLocal8Bit(std::strerror(errno))));
    }
    FEntries.remove(oldName);
    // The new name may have been cached earlier, for instance as a missing child with zero size
    // and time.
    FEntries.remove(newName);
    return TItemIdList::FromItems({{newName, TItemIdList::FirstKind(child)}});
}

} // namespace platform
