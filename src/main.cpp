// The program's entry: the sub-commands of the command line, or else the
// application object and its title, the windows created at start, the main
// window shown, the message loop.
#include "app/AppForms.h"
#include "app/Application.h"
#include "app/Handler.h"
#include "platform/core/UiLanguage.h"
#include "platform/drives/DriveMap.h"
#include "sheet/TSheetCommand.h"
#include "sheet/TSheetCommandLine.h"

#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    // "vostrel sheet ..." and "vostrel --help" run without the window.
    QStringList arguments;
    for (int n = 0; n < argc; ++n)
        arguments << QString::fromLocal8Bit(argv[n]);
    if (sheet::TSheetCommandLine::IsCommand(arguments))
        return sheet::TSheetCommand::Main(argc, argv);

    // Qt::AA_ShareOpenGLContexts stays unset: it would start OpenGL with the
    // window; the video window starts it with the first video (TVideoWindow).
    app::TApplication application(argc, argv);
    // The windows speak the user's language (the design's texts for Japanese
    // and for no locale at all).
    platform::TUiLanguage::Install(application);
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    application.setApplicationName(QStringLiteral("Vostrel"));
    application.SetTitle(QStringLiteral("Vostrel"));

    // The working folder c:\qelm\ lies in the home folder. Without one the
    // program would write its files into the file-system root, so it stops.
    if (!platform::DriveMap::hasHomeDrive()) {
        const QString text = QCoreApplication::translate(
            "main",
            "Vostrel cannot start: no home folder is known for this user (HOME is not set and "
            "the password database has no home folder for the user), so there is no place "
            "for the working folder c:\\qelm\\.");
        std::fprintf(stderr, "%s\n", qPrintable(text));
        // Without a screen (the offscreen platform) nobody could close a box.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QStringLiteral("Vostrel"), text);
        return 1;
    }

    // "vostrel FILE" (as a desktop entry's "Exec=vostrel %f" starts it) opens
    // FILE once the window is up, as File > Open does; "--" ends the options.
    QStringList sources = application.arguments().mid(1);
    const bool optionsEnded = !sources.isEmpty() && sources.front() == QLatin1String("--");
    if (optionsEnded)
        sources.removeFirst();
    const bool unknownOption = !optionsEnded && !sources.isEmpty() &&
                               sources.front().startsWith(QLatin1Char('-')) &&
                               sources.front() != QLatin1String("-");
    if (sources.size() > 1 || unknownOption) {
        std::fprintf(stderr,
                     "vostrel: %s\nUsage: vostrel [FILE-or-URL] | vostrel sheet [options] "
                     "VIDEO... | vostrel --help\n",
                     unknownOption ? qPrintable(QStringLiteral("unknown option ") + sources.front())
                                   : "give one file or stream address to play");
        return 2;
    }

    app::TAppForms forms;
    forms.Main->show();
    if (!sources.isEmpty()) {
        app::MainWindow *form = forms.Main.get();
        const QString source = sources.front();
        QTimer::singleShot(0, form, [form, source] {
            app::RunHandler([form, source] { form->OpenArgument(source); });
        });
    }
    return application.exec();
}
