#include "TFileName.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace app
{

namespace
{

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the UTF-8 sequence at `at` of `bytes`, or 0 when none starts there.
qsizetype Utf8Length(const QByteArray &bytes, qsizetype at)
{
    const uchar lead = uchar(bytes[at]);
    qsizetype length = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, least = 0x10000;
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (qsizetype k = 1; k < length; ++k) {
        const uchar next = uchar(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool IsEscape(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

QString TFileName::Decode(const QByteArray &bytes)
{
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8Length(bytes, at);
        if (length == 0) {
            name += QChar(char16_t(kEscapeBase + uchar(bytes[at])));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray TFileName::Encode(const QString &name)
{
    QByteArray bytes;
    qsizetype from = 0;
    const auto flush = [&](qsizetype to) { bytes += name.mid(from, to - from).toUtf8(); };
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!IsEscape(name[at].unicode()))
            continue;
        flush(at);
        bytes += char(name[at].unicode() - kEscapeBase);
        from = at + 1;
    }
    flush(name.size());
    return bytes;
}

bool TFileName::Escaped(const QString &name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return IsEscape(c.unicode()); });
}

QString TFileName::Shown(const QString &name)
{
    QString shown;
    const auto octal = [&](uint byte) {
        shown += QStringLiteral("\\%1").arg(byte, 3, 8, QLatin1Char('0'));
    };
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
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
    struct stat st {
    };
    return Stat(name, st) && S_ISDIR(st.st_mode);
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
        if (::mkdir(Encode(made).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(absolute);
}

TFileName::TOpenable::TOpenable(const QString &name) : FName(name)
{
    if (!Escaped(name))
        return;
    FFd = platform::TUniqueFd(::open(Encode(name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (FFd.Valid())
        FName = QStringLiteral("/proc/self/fd/%1").arg(FFd.Get());
}

} // namespace app
