/*
 * Maps drive-letter paths to host paths and lists folders through that mapping. A listing goes
 * through toHost, which asks driveRoot for the letter's folder; driveRoot tries the environment
 * override first, then the home folder or the optical mounts. Nothing is cached, so a changed
 * variable or a newly mounted disc takes effect at the next call.
 */
#include "DriveMap.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// isLetter also accepts letters outside ASCII, so the code check limits drives to A-Z and a-z.
bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
           path[0].unicode() < 128;
}

// /proc/self/mounts writes blanks, tabs, newlines and backslashes as octal escapes.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Near the end of the field fewer than three bytes remain; the size check below then keeps
        // a backslash as an ordinary byte. "\040" becomes one blank, and the index skips its three
        // digits.
        const QByteArray digits = field.mid(i + 1, 3);
        bool ok = false;
        const int code = digits.toInt(&ok, 8);
        if (field[i] == '\\' && digits.size() == 3 && ok) {
            out.append(char(code));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return QString::fromLocal8Bit(out);
}

} // namespace

QStringList DriveMap::opticalMounts(const QString &mountsFile)
{
    QStringList mounts;
    QFile f(mountsFile);
    if (!f.open(QIODevice::ReadOnly))
        return mounts;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Splitting comes before unescaping: a blank inside a mount point is still "\040" here and
        // cannot shift the fields. Field 1 is the mount point, field 2 the file system type.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        if (fields[2] == "udf" || fields[2] == "iso9660")
            mounts << unescapeMountField(fields[1]);
    }
    // Keeps the first of equal mount points, so one folder mounted twice does not take up two
    // drive letters.
    mounts.removeDuplicates();
    return mounts;
}

QString DriveMap::homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QString::fromLocal8Bit(home);
    // Without HOME the user's entry in the password database names it; the
    // file-system root is never taken for it.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit; 16384 bytes is then the starting size.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry = {};
    struct passwd *found = nullptr;
    // ERANGE means the entry did not fit. The buffer doubles until it does or reaches 1 MiB, which
    // bounds the loop. The strings of the entry lie in this buffer, so the folder is copied into a
    // QString before it goes away.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0')
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

bool DriveMap::hasHomeDrive()
{
    return !qgetenv("VOSTREL_DRIVE_C").isEmpty() || !homeFolder().isEmpty();
}

QString DriveMap::cleanRoot(QString root)
{
    static const QRegularExpression repeated(QStringLiteral("/{2,}"));
    root.replace(repeated, QStringLiteral("/"));
    if (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString DriveMap::driveRoot(QChar letter)
{
    const QChar up = letter.toUpper();
    const QByteArray override = qgetenv("VOSTREL_DRIVE_" + QString(up).toLatin1());
    if (!override.isEmpty())
        return cleanRoot(QString::fromLocal8Bit(override));
    if (up == QLatin1Char('C')) {
        // HOME may be spelled "/root/" or "/home//me": the host paths made from
        // it must be the file system's own spelling, which the panel compares.
        const QString home = homeFolder();
        if (!home.isEmpty())
            return cleanRoot(home);
    }
    if (up >= QLatin1Char('D') && up <= QLatin1Char('G')) {
        const QStringList mounts = opticalMounts();
        // D gives 0 and E gives 1, so E: is the second disc in the list; a letter past the last
        // disc falls through to the folder that does not exist.
        const int index = up.unicode() - 'D';
        if (index < mounts.size())
            return mounts[index];
    }
    return QStringLiteral("/nonexistent-vostrel-drive-") + up;
}

QString DriveMap::toHost(const QString &path)
{
    QString rest = path;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!hasDriveLetter(path))
        return rest;
    QString root = driveRoot(path[0]);
    rest = rest.mid(2);
    // "d:" alone and "d:x" both get a "/", so the part after the root starts at the root of the
    // drive.
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    // A root of "/" would give "//a" for "c:\a"; emptied, it gives "/a".
    if (root == QLatin1String("/"))
        root.clear();
    return root + rest;
}

void DriveMap::sortNames(QStringList &names)
{
    // Names that differ only in case compare equal, and the stable sort leaves them in the order
    // they came in.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
}

QStringList DriveMap::list(const QString &pattern, QDir::Filters filters)
{
    const QString host = toHost(pattern);
    const qsizetype slash = host.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : host.left(slash + 1);
    QString mask = slash < 0 ? host : host.mid(slash + 1);
    // As a wildcard "*.*" would demand a dot and miss names such as "README"; a pattern ending in
    // "/" has no mask and lists the whole folder.
    if (mask == QLatin1String("*.*") || mask.isEmpty())
        mask = QStringLiteral("*");
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                    mask, QRegularExpression::UnanchoredWildcardConversion),
                                QRegularExpression::CaseInsensitiveOption);
    // The whole name has to match: "*.VOB" takes "a.vob" but not "a.vob.bak".
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()),
                                      QRegularExpression::CaseInsensitiveOption);

    QDir dir(folder);
    QStringList names;
    const QStringList entries = dir.entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : entries)
        if (anchored.match(name).hasMatch())
            names << name;
    sortNames(names);
    return names;
}

} // namespace platform
