#pragma once
// The command line of the program: "vostrel" alone starts the window;
// "vostrel sheet [options] VIDEO..." makes contact sheets without one;
// "--help" describes the program, "--version" names its version, and an
// unknown sub-command is a usage error. Stateless.
#include "TSheetOptions.h"

#include <QStringList>
#include <optional>

namespace sheet
{

class TSheetCommandLine
{
public:
    // Whether `arguments` (program name first) ask for the sub-command or for
    // the program's help rather than for the window.
    static bool IsCommand(const QStringList &arguments);

    // Whether the first argument is a word that names no sub-command and no
    // existing file or folder ("vostrel sheets"): a usage error.
    static bool IsUnknownCommand(const QStringList &arguments);

    // What the program prints for "vostrel --help" and "vostrel --version".
    static QString ProgramHelp();
    static QString Version();

    // Milliseconds of a time given as seconds ("90", "1.5") or
    // [HH:]MM:SS[.fff]; -1 when `text` is neither.
    static qint64 ParseTime(const QString &text);

    // Reads "sheet ..." (`arguments` as for IsCommand). Returns the options, or
    // nothing with `message` set to the help text or the version (`helpAsked`
    // true: the answer asked for, on standard output) or to a usage error.
    static std::optional<TSheetOptions> Parse(const QStringList &arguments, QString &message,
                                              bool &helpAsked);
};

} // namespace sheet
