#include "TSheetCommand.h"

#include "TFileName.h"
#include "TSheetBatch.h"
#include "TSheetCommandLine.h"
#include "TSheetInputs.h"
#include "TSheetInterrupt.h"
#include "TSheetProgress.h"
#include "TSheetReport.h"
#include "imgutils/BmpFile.h"
#include "platform/drives/DriveMap.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace sheet
{

namespace
{

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Whether a file can be made in `folder` (tried, not guessed from its modes).
bool Writable(const QString &folder)
{
    QByteArray probe = TFileName::Encode(folder) + "/.vostrel-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

// Makes the folders the options name and checks they take files.
QString CheckFolders(const TSheetOptions &options)
{
    for (const QString &folder : {options.OutputFolder, options.CaptureFolder}) {
        if (folder.isEmpty())
            continue;
        if (!TFileName::MakePath(folder))
            return QStringLiteral("cannot make the folder %1").arg(folder);
        if (!Writable(folder))
            return QStringLiteral("cannot write into the folder %1").arg(folder);
    }
    if (!options.Report.isEmpty()) {
        const QFileInfo report(options.Report);
        if (report.isDir())
            return QStringLiteral("--report: %1 is a folder").arg(options.Report);
        if (!report.absoluteDir().exists() || !Writable(report.absolutePath()))
            return QStringLiteral("--report: cannot write into the folder %1")
                .arg(report.absolutePath());
    }
    return {};
}

// The logo bitmap of a bitmap-logo sheet must be there and read as one.
QString CheckLogo(const TSheetOptions &options)
{
    const TContactSheet::TSettings &sheet = options.Sheet;
    if (sheet.LogoKind != TContactSheet::TLogoKind::lkBitmap || !options.Layout.Logo)
        return {};
    const QString path = platform::DriveMap::toHost(sheet.LogoBitmap);
    if (!QFileInfo::exists(path))
        return QStringLiteral("--logo-bmp: %1 does not exist").arg(sheet.LogoBitmap);
    try {
        imgutils::LoadBmpFile(path);
    } catch (const std::exception &e) {
        return QStringLiteral("--logo-bmp: cannot read %1 as a bitmap: %2")
            .arg(sheet.LogoBitmap, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

// Everything checked before any video is opened; a usage error's text otherwise.
QString Prepare(TSheetOptions &options)
{
    for (const auto check : {CheckLogo, CheckFolders})
        if (const QString error = check(options); !error.isEmpty())
            return error;
    try {
        for (const TSheetInputs::TVideo &video : TSheetInputs::Collect(options.Inputs)) {
            options.Videos << video.Path;
            options.Places << video.Place;
        }
    } catch (const TSheetInputs::EInputError &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

int RunSheets(const TSheetOptions &options)
{
    QElapsedTimer clock;
    clock.start();
    TSheetProgress progress(stderr, TSheetProgress::IsLiveTerminal(stderr), stdout, options.Quiet);
    TSheetBatch batch(options, progress);
    // Writes the report of `results`; false when it cannot be.
    const auto report = [&](const QList<TSheetBatch::TResult> &results, bool interrupted) {
        QString error;
        if (options.Report.isEmpty() ||
            TSheetReport::Write(options.Report, results, clock.elapsed(), error, interrupted))
            return true;
        Print(stderr, QStringLiteral("vostrel sheet: cannot write the report %1: %2\n")
                          .arg(options.Report, error));
        return false;
    };
    // Interrupted, the run ends at once with the report of what was done: the
    // sheets are written on this thread, so none is half written now, and the
    // players still reading frames are not waited for.
    const TSheetInterrupt interrupt([&](int signal) {
        const QList<TSheetBatch::TResult> done = batch.Done();
        Print(stderr, QStringLiteral("\nvostrel sheet: interrupted after %1 of the sheets\n")
                          .arg(done.size()));
        report(done, true);
        std::_Exit(128 + signal);
    });
    const QList<TSheetBatch::TResult> results = batch.Run();
    bool failed = false;
    for (const TSheetBatch::TResult &result : results)
        failed = failed || result.Outcome == TSheetBatch::TOutcome::Failed;
    if (!report(results, false))
        failed = true;
    const int status = failed ? 1 : 0;
    // A worker whose player stopped answering cannot be joined: end without it.
    if (batch.Abandoned())
        std::_Exit(status);
    return status;
}

} // namespace

int TSheetCommand::Main(int argc, char **argv)
{
    QStringList arguments;
    // Every name as the system holds it, also one that is not UTF-8.
    for (int n = 0; n < argc; ++n)
        arguments << TFileName::Decode(argv[n]);
    if (arguments[1] == QLatin1String("--version")) {
        Print(stdout, TSheetCommandLine::Version());
        return 0;
    }
    if (TSheetCommandLine::IsUnknownCommand(arguments)) {
        Print(stderr, QStringLiteral("vostrel: \"%1\" is no command (the command is \"sheet\"); "
                                     "see \"vostrel --help\"\n")
                          .arg(arguments[1]));
        return 2;
    }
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
    auto options = TSheetCommandLine::Parse(arguments, message, helpAsked);
    if (options)
        message = Prepare(*options);
    if (!options || !message.isEmpty()) {
        Print(helpAsked ? stdout : stderr,
              helpAsked ? message : QStringLiteral("vostrel sheet: %1\n").arg(message));
        return helpAsked ? 0 : 2;
    }
    return RunSheets(*options);
}

} // namespace sheet
