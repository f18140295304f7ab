#pragma once
// File names as "vostrel sheet" holds them: every name the file system can
// hold, whatever its bytes, as a QString. The bytes of a name that are UTF-8
// are decoded as such; every other byte b becomes the lone surrogate U+DC00 + b
// (the "surrogateescape" convention), which no decoded name holds, so the
// bytes come back exactly. Qt's own file functions would turn such a byte
// into U+FFFD and lose the file; the tool's file-system calls therefore take
// Encode() of a name, and the libraries that open files by UTF-8 name get
// one that leads to the same file (Openable). Stateless; any thread.
#include "platform/core/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/stat.h>

namespace sheet
{

class TFileName
{
public:
    static QString Decode(const QByteArray &bytes);
    static QByteArray Encode(const QString &name);
    // Whether `name` holds bytes that are not UTF-8.
    static bool Escaped(const QString &name);

    // `name` on one line, for people: control characters as C escapes (\n,
    // \t, \033) and bytes that are not UTF-8 in octal (\351), as "ls -b"
    // shows them; everything else as it is.
    static QString Shown(const QString &name);

    // `name` made absolute against the working folder, with "." and ".."
    // resolved as text, as QFileInfo::absoluteFilePath() does.
    static QString Absolute(const QString &name);
    // The last part of `name`, and the folder it lies in (absolute).
    static QString LastPart(const QString &name);
    static QString Folder(const QString &name);

    // stat() and lstat() of `name`; false when there is nothing.
    static bool Stat(const QString &name, struct stat &st);
    static bool Lstat(const QString &name, struct stat &st);
    static bool IsFolder(const QString &name);
    // The entries of the folder `name`, without . and .., in byte order.
    static QStringList Entries(const QString &name);
    // Makes the folder `name` and the folders above it; false on failure.
    static bool MakePath(const QString &name);

    // A name by which a library that opens files by UTF-8 name opens `name`:
    // the name itself, or for a name that is not UTF-8 the open file's entry
    // under /proc/self/fd, valid while this object lives.
    class TOpenable
    {
    public:
        TOpenable() = default;
        explicit TOpenable(const QString &name);
        const QString &Name() const { return FName; }

    private:
        platform::TUniqueFd FFd;
        QString FName;
    };
};

} // namespace sheet
