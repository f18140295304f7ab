// vostrel-panel [FOLDER]: one window filled by an image panel used as a folder
// viewer, showing FOLDER (default: the home folder), so the control can be
// seen and tried on its own. Standing alone it renders with one worker per core and
// shares its thumbnails with the desktop's other programs through the shared
// thumbnail cache (--no-cache-write: use that cache without adding to it),
// writing its new entries when the processors are idle.
#include "imgshare/FileImage.h"
#include "imgshare/IconProviderScope.h"
#include "imgshare/ViewImage.h"
#include "imgutils/DeferredWrites.h"
#include "imgutils/DesktopThumbnailers.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/SharedThumbCache.h"
#include "viewer/PanelWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vostrel-panel"));
    const imgshare::TIconProviderScope icons;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a folder as a grid of thumbnails."));
    parser.addHelpOption();
    const QCommandLineOption noCacheWrite(
        QStringLiteral("no-cache-write"),
        QStringLiteral("Do not add thumbnails to the desktop's shared thumbnail cache."));
    parser.addOption(noCacheWrite);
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
    imgpanel::TImgPanel &panel = window.Panel();
    panel.FileImage().SetWorkers(std::max(QThread::idealThreadCount(), 1));
    imgutils::TImgUtil &loader = panel.ViewImage().ImgUtil();
    loader.SetSharedCache(
        std::make_shared<imgutils::TSharedThumbCache>(imgutils::TSharedThumbCache::ForDesktop()));
    loader.SetSharedCacheWrite(!parser.isSet(noCacheWrite));
    // New entries are written once the thumbnails on screen are done.
    loader.SetDeferredWrites(std::make_shared<imgutils::TDeferredWrites>());
    loader.SetThumbnailers(imgutils::TDesktopThumbnailers::Desktop());
    window.resize(800, 600);
    window.show();
    window.ShowFolder(folder);
    return QApplication::exec();
}
