#pragma once
// One desktop thumbnailer: a freedesktop `.thumbnailer` key file, whose group
// [Thumbnailer Entry] names the program to look for (TryExec), the command
// line (Exec) and the MIME types it renders (MimeType). The command line is
// split into arguments once, by the quoting rules of desktop entries, and its
// field codes are replaced for each file afterwards inside each argument, so a
// file name becomes part of exactly one argument whatever characters it holds;
// no shell ever reads it.
//
// Threading: a plain value, constant after Parse; any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace imgutils
{

class TThumbnailerEntry
{
public:
    // The entry of a key file's text; nothing when the text has no group
    // [Thumbnailer Entry], no Exec, no MimeType, or an Exec whose quotes do
    // not close.
    static std::optional<TThumbnailerEntry> Parse(const QByteArray &text);
    // The same for the file at `path` (a regular file of at most 64 KiB).
    static std::optional<TThumbnailerEntry> Read(const QString &path);

    const QString &TryExec() const { return FTryExec; }
    const QStringList &Arguments() const { return FArguments; }
    const QStringList &MimeTypes() const { return FMimeTypes; }

    // Whether the program TryExec names (an absolute path, or a name looked
    // up on PATH) is there to run; true when the entry names none.
    bool Installed() const;

    // The command line for one file: %i is `input` (its path), %u `uri` (its
    // file:// URI), %o `output` (where the PNG goes), %s `size` (pixels) and
    // %% a percent sign; other field codes are dropped. Each argument stays
    // one argument.
    QList<QByteArray> Command(const QString &input, const QByteArray &uri, const QString &output,
                              int size) const;

    // The arguments of an Exec value (its key-file escapes already undone):
    // separated by blanks; inside double quotes a backslash keeps the next `"`,
    // `` ` ``, `$` or `\`; single quotes keep everything up to the next one;
    // elsewhere a backslash keeps the next character. Nothing when a quote
    // does not close.
    static std::optional<QStringList> SplitExec(const QString &exec);

private:
    QString FTryExec;
    QStringList FArguments;
    QStringList FMimeTypes;
};

} // namespace imgutils
