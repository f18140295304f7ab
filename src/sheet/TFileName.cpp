/*
 * Turns file names from bytes to QString and back, prints them for people, and makes file-system
 * calls by them. A name is encoded right before a system call, and bytes from getcwd() and
 * readdir() are decoded before a caller sees them. LastPart, Folder and MakePath go through
 * Absolute first, so their result for a relative name depends on the working folder at that
 * moment.
 */
#include "TFileName.h"

#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace sheet
{

namespace
{

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscape(char16_t unit)
{
    // A byte below 0x80 is UTF-8 on its own, so escapes span only U+DC80 to U+DCFF.
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

// The escape convention is the one every path of the program uses
// (platform/core/FileNameBytes).
QString TFileName::Decode(const QByteArray &bytes)
{
    return platform::FileNameText(bytes);
}

QByteArray TFileName::Encode(const QString &name)
{
    return platform::FileNameBytes(name);
}

bool TFileName::Escaped(const QString &name)
{
    return platform::HasEscapedBytes(name);
}

QString TFileName::Shown(const QString &name)
{
    QString shown;
    const auto octal = [&](uint byte) {
        shown += QStringLiteral("\\%1").arg(byte, 3, 8, QLatin1Char('0'));
    };
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        // Indexed by unit - 0x07, so the order must follow the codes 0x07 to 0x0D.
        static const char *const named[] = {"\\a", "\\b", "\\t", "\\n", "\\v", "\\f", "\\r"};
        if (IsEscape(unit))
            octal(unit - kEscapeBase);
        else if (unit >= 0x07 && unit <= 0x0D)
            shown += QLatin1String(named[unit - 0x07]);
        else if (unit < 0x20 || unit == 0x7F)
            octal(unit);
        else if (unit >= 0x80 && unit < 0xA0) // C1 controls, as UTF-8 bytes
            for (const char byte : QString(c).toUtf8())
                octal(uchar(byte));
        else
            shown += c;
    }
    return shown;
}

QString TFileName::Absolute(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    struct TFree {
        void operator()(char *text) const { ::free(text); }
    };
    // getcwd() allocates the text itself, hence the free() deleter. It returns null when, say, the
    // working folder was deleted; the root is used then.
    const std::unique_ptr<char, TFree> cwd(::getcwd(nullptr, 0));
    return QDir::cleanPath(Decode(cwd ? QByteArray(cwd.get()) : QByteArray("/")) +
                           QLatin1Char('/') + name);
}

QString TFileName::LastPart(const QString &name)
{
    const QString absolute = Absolute(name);
    return absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TFileName::Folder(const QString &name)
{
    const QString absolute = Absolute(name);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    // For "/a" the slash is at 0 and left(0) would be empty, so the root is named outright.
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

bool TFileName::Stat(const QString &name, struct stat &st)
{
    return !name.isEmpty() && ::stat(Encode(name).constData(), &st) == 0;
}

bool TFileName::Lstat(const QString &name, struct stat &st)
{
    return !name.isEmpty() && ::lstat(Encode(name).constData(), &st) == 0;
}

bool TFileName::IsFolder(const QString &name)
{
    return platform::IsFolder(name);
}

QStringList TFileName::Entries(const QString &name)
{
    QList<QByteArray> raw;
    struct TCloseDir {
        void operator()(DIR *dir) const { ::closedir(dir); }
    };
    const std::unique_ptr<DIR, TCloseDir> dir(::opendir(Encode(name).constData()));
    if (!dir)
        return {};
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray bytes(entry->d_name);
        if (bytes != "." && bytes != "..")
            raw << bytes;
    }
    // Sorted before decoding, since UTF-16 order differs: U+1F600 starts with the unit 0xD83D and
    // would come before U+FF01, though its bytes sort after.
    std::sort(raw.begin(), raw.end());
    QStringList entries;
    for (const QByteArray &bytes : raw)
        entries << Decode(bytes);
    return entries;
}

bool TFileName::MakePath(const QString &name)
{
    const QString absolute = Absolute(name);
    QString made;
    for (const QString &part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        // EEXIST may also mean a plain file; at the last part, IsFolder() below catches that.
        // Folders already made stay when a later one fails.
        if (::mkdir(Encode(made).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(absolute);
}

TFileName::TOpenable::TOpenable(const QString &name) : FName(name)
{
    if (!Escaped(name))
        return;
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO. When the open fails, FName
    // stays the plain name.
    FFd = platform::TUniqueFd(::open(Encode(name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (FFd.Valid())
        FName = QStringLiteral("/proc/self/fd/%1").arg(FFd.Get());
}

} // namespace sheet
