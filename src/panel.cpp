// vostrel-panel [FOLDER | FILE]: one window filled by an image panel used as a
// folder viewer, showing FOLDER (default: the home folder), or the folder
// holding FILE with FILE selected, so the control can be seen and tried on its
// own. Standing alone it renders with one worker per core and
// shares its thumbnails with the desktop's other programs through the shared
// thumbnail cache (--no-cache-write: use that cache without adding to it),
// writing its new entries when the processors are idle. Camera photos are
// drawn from the thumbnail in their EXIF block where that covers the cell.
#include "imgshare/IconProviderScope.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/ViewImage.h"
#include "imgutils/DeferredWrites.h"
#include "imgutils/DesktopThumbnailers.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/SharedThumbCache.h"
#include "platform/core/UiLanguage.h"
#include "viewer/PanelWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace
{

const QCommandLineOption
    kNoCacheWrite(QStringLiteral("no-cache-write"),
                  QStringLiteral("Do not add thumbnails to the desktop's shared thumbnail cache."));

void SetUpParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Shows a folder as a grid of thumbnails; given a file, the folder holding it with the "
        "file selected."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kNoCacheWrite);
    parser.addPositionalArgument(
        QStringLiteral("folder"),
        QStringLiteral("The folder or file to show (default: your home folder)."),
        QStringLiteral("[FOLDER | FILE]"));
}

// --help and --version answer on standard output without a display, so they
// are read before the application object that opens one.
bool AnsweredWithoutDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int n = 0; n < argc; ++n)
        arguments << QString::fromLocal8Bit(argv[n]);
    QCommandLineParser parser;
    SetUpParser(parser);
    // Errors (Qt's own options among them) are left to the full reading below.
    parser.parse(arguments);
    const bool help = parser.isSet(QStringLiteral("help"));
    if (!help && !parser.isSet(QStringLiteral("version")))
        return false;
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vostrel-panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOSTREL_VERSION));
    const QString text =
        help ? parser.helpText() : QStringLiteral("vostrel-panel %1\n").arg(VOSTREL_VERSION);
    std::fputs(qPrintable(text), stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (AnsweredWithoutDisplay(argc, argv))
        return 0;
    QApplication app(argc, argv);
    platform::TUiLanguage::Install(app);
    QApplication::setApplicationName(QStringLiteral("vostrel-panel"));
    QApplication::setApplicationVersion(QStringLiteral(VOSTREL_VERSION));
    const imgshare::TIconProviderScope icons;
    QCommandLineParser parser;
    SetUpParser(parser);
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QFileInfo target(args.isEmpty() ? QDir::homePath() : args.first());
    if (!target.exists()) {
        std::fprintf(stderr, "vostrel-panel: no such folder or file: %s\n",
                     qPrintable(target.absoluteFilePath()));
        return 1;
    }
    viewer::TPanelWindow window;
    window.setWindowTitle(target.isDir() ? target.absoluteFilePath() : target.absolutePath());
    imgpanel::TImgPanel &panel = window.Panel();
    panel.ThumbnailWorkers().SetWorkers(std::max(QThread::idealThreadCount(), 1));
    imgutils::TImgUtil &loader = panel.ViewImage().ImgUtil();
    loader.SetSharedCache(
        std::make_shared<imgutils::TSharedThumbCache>(imgutils::TSharedThumbCache::ForDesktop()));
    loader.SetSharedCacheWrite(!parser.isSet(kNoCacheWrite));
    // New entries are written once the thumbnails on screen are done.
    loader.SetDeferredWrites(std::make_shared<imgutils::TDeferredWrites>());
    loader.SetThumbnailers(imgutils::TDesktopThumbnailers::Desktop());
    // Camera photos first show the thumbnail their camera stored.
    loader.SetEmbeddedThumbnails(true);
    window.resize(800, 600);
    window.show();
    if (target.isDir())
        window.ShowFolder(target.absoluteFilePath());
    else
        window.ShowFile(target.absoluteFilePath());
    return QApplication::exec();
}
