// Shared main of the test executables: the program's application object exists
// for the whole run, as in the program, so widget, painting and event tests can
// use it. Error boxes and beeps are recorded (testsupport::errorBoxes, beeps)
// instead of being shown or sounded, so no test blocks on a modal box.
#include "TestSupport.h"
#include "app/Application.h"
#include "platform/sound/Beep.h"

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The program keeps its settings in the user's configuration folder: the
    // tests use a folder of their own, never the user's.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    // Nor the user's data folder: what the tests move to the Trash lands in
    // a Trash of their own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    // As the program: no Qt::AA_ShareOpenGLContexts, the video window makes
    // the share context for its first video.
    app::TApplication app(argc, argv);
    app.SetTitle(QStringLiteral("Vostrel"));
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    app.SetErrorReporter([](const QString &text) {
        std::fprintf(stderr, "[error box] %s\n", qPrintable(text));
        testsupport::errorBoxes().append(text);
    });
    platform::SetBeepHandler([] { ++testsupport::beeps(); });
    return RUN_ALL_TESTS();
}
