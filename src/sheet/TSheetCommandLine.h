#pragma once
// The command line of the program: "vostrel" alone starts the window;
// "vostrel sheet [options] VIDEO..." makes contact sheets without one;
// "--help" describes the program. Stateless.
#include "TSheetOptions.h"

#include <QStringList>
#include <optional>

namespace app
{

class TSheetCommandLine
{
public:
    // Whether `arguments` (program name first) ask for the sub-command or for
    // the program's help rather than for the window.
    static bool IsCommand(const QStringList &arguments);

    // What the program prints for "vostrel --help".
    static QString ProgramHelp();

    // Reads "sheet ..." (`arguments` as for IsCommand). Returns the options, or
    // nothing with `message` set to the help text (`helpAsked` true) or to a
    // usage error.
    static std::optional<TSheetOptions> Parse(const QStringList &arguments, QString &message,
                                              bool &helpAsked);
};

} // namespace app
