#include "TSheetCommand.h"

#include "TSheetBatch.h"
#include "TSheetCommandLine.h"
#include "TSheetProgress.h"

#include <QDir>
#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <unistd.h>

namespace app
{

namespace
{

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Makes the folders the options name; false, with a message, when one cannot be.
bool MakeFolders(const TSheetOptions &options)
{
    for (const QString &folder : {options.OutputFolder, options.CaptureFolder}) {
        if (!folder.isEmpty() && !QDir().mkpath(folder)) {
            Print(stderr, QStringLiteral("vostrel sheet: cannot make the folder %1\n").arg(folder));
            return false;
        }
    }
    return true;
}

int RunSheets(const TSheetOptions &options)
{
    TSheetProgress progress(stderr, isatty(fileno(stderr)) != 0);
    TSheetBatch batch(options, progress);
    const QList<TSheetBatch::TResult> results = batch.Run();
    bool failed = false;
    for (const TSheetBatch::TResult &result : results) {
        Print(stdout, result.Label + QStringLiteral(": ") +
                          TSheetBatch::OutcomeText(result.Outcome) + result.Message +
                          QLatin1Char('\n'));
        failed = failed || result.Outcome == TSheetBatch::TOutcome::Failed;
    }
    return failed ? 1 : 0;
}

} // namespace

int TSheetCommand::Main(int argc, char **argv)
{
    QStringList arguments;
    for (int n = 0; n < argc; ++n)
        arguments << QString::fromLocal8Bit(argv[n]);
    // No window is ever shown; the application object only draws text into
    // pictures. It sees no argument but the program's name, so that none of
    // the sub-command's options is taken for one of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication application(appArgc, argv);
    // The player refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    if (arguments[1] != QLatin1String("sheet")) {
        Print(stdout, TSheetCommandLine::ProgramHelp());
        return 0;
    }
    QString message;
    bool helpAsked = false;
    const auto options = TSheetCommandLine::Parse(arguments, message, helpAsked);
    if (!options) {
        Print(helpAsked ? stdout : stderr,
              helpAsked ? message : QStringLiteral("vostrel sheet: %1\n").arg(message));
        return helpAsked ? 0 : 2;
    }
    if (!MakeFolders(*options))
        return 2;
    return RunSheets(*options);
}

} // namespace app
