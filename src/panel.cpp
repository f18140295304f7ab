// vostrel-panel [FOLDER]: one window filled by an image panel used as a folder
// viewer, showing FOLDER (default: the home folder), so the control can be
// seen and tried on its own.
#include "imgshare/IconProviderScope.h"
#include "viewer/PanelWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vostrel-panel"));
    const imgshare::TIconProviderScope icons;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a folder as a grid of thumbnails."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The folder to show (default: your home folder)."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QString folder =
        QFileInfo(args.isEmpty() ? QDir::homePath() : args.first()).absoluteFilePath();
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "vostrel-panel: not a folder: %s\n", qPrintable(folder));
        return 1;
    }
    viewer::TPanelWindow window;
    window.setWindowTitle(folder);
    window.resize(800, 600);
    window.show();
    window.ShowFolder(folder);
    return QApplication::exec();
}
