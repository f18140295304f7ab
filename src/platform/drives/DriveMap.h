#pragma once
// The drive map: turns the program's fixed drive-letter paths ("c:\qelm\dvdtmp\",
// "d:\VIDEO_TS\*.VOB") into host paths at the moment they touch the file system,
// and lists folders the way the program expects (case-insensitive wildcards,
// names sorted by their upper-cased form).
//
// C: is the user's home folder (HOME, or the password database's entry for
// the user when HOME is unset or empty); D: to G: are the mount points of optical discs
// (udf, iso9660) in the order /proc/self/mounts lists them; VOSTREL_DRIVE_<L>
// overrides a letter. A letter with no disc maps to a folder that does not
// exist, so listing it finds nothing. Stateless; safe on any thread.
#include <QDir>
#include <QString>
#include <QStringList>

namespace platform
{

class DriveMap
{
public:
    // Host folder standing for the root of drive `letter` (either case), without a
    // trailing "/". Never empty: a letter with no disc gives a folder that does not exist.
    static QString driveRoot(QChar letter);
    // `root` with every run of "/" made one and no trailing "/" (except "/").
    static QString cleanRoot(QString root);

    // The user's home folder: HOME when it is set and not empty, otherwise the
    // home folder of the process's user in the password database; empty when
    // neither names one.
    static QString homeFolder();

    // Whether drive C: (the working folder's drive) maps to a real folder: its
    // override is set or a home folder is known. The program cannot start
    // without it.
    static bool hasHomeDrive();

    // Host path of `path`. "x:\a\b" and "x:/a/b" become driveRoot(x) + "/a/b" (a
    // trailing separator is kept); a path without a drive letter only has its "\"
    // turned into "/".
    static QString toHost(const QString &path);

    // Names in the folder of `pattern` (a program or host path whose last component
    // may hold "*" and "?") that match that last component without regard to case,
    // sorted as sortNames does. "*.*" matches every name. "." and ".." never appear.
    static QStringList list(const QString &pattern,
                            QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::Hidden |
                                                    QDir::System);

    // Sorts names by their upper-cased form, compared code unit by code unit.
    static void sortNames(QStringList &names);

    // Mount points of optical discs, in the order the system lists them.
    static QStringList
    opticalMounts(const QString &mountsFile = QStringLiteral("/proc/self/mounts"));
};

} // namespace platform
