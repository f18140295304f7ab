/*
 * Turns the text of a thumbnailer key file into an argument template and fills that template in
 * for each picture. Parsing collects the group's raw values first, then undoes the key-file
 * escapes, and only then splits Exec by its quotes. Field codes stay untouched in the stored
 * arguments until a command is built, so blanks or quotes in a file name are never seen by the
 * splitter. Text that yields no arguments or no MIME types gives no entry.
 */
#include "ThumbnailerEntry.h"

#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <utility>

namespace imgutils
{

namespace
{

// A thumbnailer entry is a few lines; anything larger is no entry.
constexpr qint64 MaxEntryBytes = 64 * 1024;

const QString GroupName = QStringLiteral("[Thumbnailer Entry]");

// A key file's escapes in a value: \s, \n, \t, \r and \\; with `list` also
// \; (a semicolon inside an element). Any other backslash stays as it is.
QString unescapeValue(QStringView value, bool list)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value[i + 1];
        switch (next.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        case ';':
            // Outside a list the pair means nothing special, so the backslash is kept too.
            if (!list)
                out.append(c);
            out.append(next);
            break;
        default:
            out.append(c);
            out.append(next);
        }
        // Steps over the second character, so that an escaped backslash followed by n gives a
        // backslash and an n, not a line break.
        ++i;
    }
    return out;
}

// The elements of a list value, separated by semicolons that no backslash
// keeps; empty elements are dropped.
QStringList listValue(const QString &value)
{
    QStringList elements;
    qsizetype start = 0;
    // Runs one step past the last character, so the end of the text closes the final element just
    // as a semicolon does. With "image/png;image/jpeg;" the elements close at 9 and 20, and the
    // empty one at 21 is dropped.
    for (qsizetype i = 0; i <= value.size(); ++i) {
        // Skips an escaped pair whole, so its semicolon does not split. The escapes are undone
        // only after the cut: "a\;b;c" gives "a;b" and "c".
        if (i + 1 < value.size() && value[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (i < value.size() && value[i] != QLatin1Char(';'))
            continue;
        const QString element = unescapeValue(QStringView(value).mid(start, i - start), true);
        if (!element.trimmed().isEmpty())
            elements.append(element.trimmed());
        start = i + 1;
    }
    return elements;
}

// The keys of the group [Thumbnailer Entry] with their raw values; the first
// of a repeated key counts, localised keys are kept under their full name.
QHash<QString, QString> groupKeys(const QByteArray &text)
{
    // Values stay raw because the way to unescape them depends on the key: a list must still tell
    // "\;" from a separator.
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (QString line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Any other group header ends the group; if the same header appears again, its keys
            // join those already found.
            inGroup = trimmed == GroupName;
            continue;
        }
        // Only the first equals sign separates, so a value may contain more of them. A line
        // without one, or with nothing before it, is skipped.
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0)
            continue;
        const QString key = trimmed.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, trimmed.mid(equals + 1).trimmed());
    }
    return keys;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Characters a backslash keeps inside double quotes of an Exec value.
bool escapedInQuotes(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
           c == QLatin1Char('\\');
}

// The argument with its field codes replaced, in one pass: a replacement is
// never read again.
QString expandArgument(const QString &argument, const QString &input, const QString &uri,
                       const QString &output, const QString &size)
{
    QString out;
    // Reading a code consumes both its characters, so "%%i" becomes "%i" and not a percent sign
    // with the path. A lone percent sign at the end is kept.
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument[i];
        if (c != QLatin1Char('%') || i + 1 == argument.size()) {
            out.append(c);
            continue;
        }
        switch (argument[++i].unicode()) {
        case 'i':
            out.append(input);
            break;
        case 'u':
            out.append(uri);
            break;
        case 'o':
            out.append(output);
            break;
        case 's':
            out.append(size);
            break;
        case '%':
            out.append(QLatin1Char('%'));
            break;
        default:
            break; // a field code thumbnailers do not get
        }
    }
    return out;
}

} // namespace

std::optional<QStringList> TThumbnailerEntry::SplitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    // Kept apart from the text collected so far, because an argument may be empty: a "" "b" gives
    // three arguments, the middle one empty.
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (isBlank(c)) {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            // Quoted text is added to the current argument without ending it, so a"b c"d is the
            // single argument ab cd. A backslash before any other character stays in the text.
            for (++i; i < exec.size() && exec[i] != QLatin1Char('"'); ++i) {
                if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size() &&
                    escapedInQuotes(exec[i + 1]))
                    ++i;
                current.append(exec[i]);
            }
            // The scan ran off the end without meeting the closing quote.
            if (i == exec.size())
                return std::nullopt;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype close = exec.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return std::nullopt;
            current.append(QStringView(exec).mid(i + 1, close - i - 1));
            // Leaves the index on the closing quote, which the loop's own step then passes.
            i = close;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current.append(exec[++i]);
        } else {
            current.append(c);
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

std::optional<TThumbnailerEntry> TThumbnailerEntry::Parse(const QByteArray &text)
{
    const QHash<QString, QString> keys = groupKeys(text);
    // The two layers of escapes must come off in this order. Inside double quotes, "\\$" in the
    // file becomes "\$" here, and SplitExec then reduces it to a plain dollar sign. A missing Exec
    // gives an empty string, hence no arguments, and is rejected below.
    const QString exec = unescapeValue(keys.value(QStringLiteral("Exec")), false);
    std::optional<QStringList> arguments = SplitExec(exec);
    if (!arguments || arguments->isEmpty())
        return std::nullopt;
    TThumbnailerEntry entry;
    entry.FArguments = std::move(*arguments);
    entry.FTryExec = unescapeValue(keys.value(QStringLiteral("TryExec")), false);
    entry.FMimeTypes = listValue(keys.value(QStringLiteral("MimeType")));
    if (entry.FMimeTypes.isEmpty())
        return std::nullopt;
    return entry;
}

// An unreadable file and a text that is no entry give the same empty result; a caller cannot tell
// them apart.
std::optional<TThumbnailerEntry> TThumbnailerEntry::Read(const QString &path)
{
    const std::optional<QByteArray> text = platform::ReadRegularFile(path, MaxEntryBytes);
    return text ? Parse(*text) : std::nullopt;
}

bool TThumbnailerEntry::Installed() const
{
    // Looked up afresh on each call. Only TryExec is tested, not the first argument of Exec.
    return FTryExec.isEmpty() || !QStandardPaths::findExecutable(FTryExec).isEmpty();
}

// Leaves the stored arguments as they are, so one entry serves many files. With size 256,
// "--size=%s" becomes "--size=256". An argument made only of a dropped field code stays in the
// list as an empty one, and the program name is expanded like the rest.
QList<QByteArray> TThumbnailerEntry::Command(const QString &input, const QByteArray &uri,
                                             const QString &output, int size) const
{
    const QString uriText = QString::fromLatin1(uri);
    const QString sizeText = QString::number(size);
    QList<QByteArray> command;
    command.reserve(FArguments.size());
    for (const QString &argument : FArguments)
        command.append(
            platform::FileNameBytes(expandArgument(argument, input, uriText, output, sizeText)));
    return command;
}

} // namespace imgutils
