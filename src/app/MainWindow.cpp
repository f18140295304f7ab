#include "MainWindow.h"

#include "AboutDialog.h"
#include "AppPictures.h"
#include "CapturePreviewWindow.h"
#include "DesignFonts.h"
#include "Handler.h"
#include "LogoDialog.h"
#include "MakerSite.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/DefaultExec.h"
#include "platform/drives/DriveMap.h"
#include "platform/graphics/TColor.h"
#include "platform/player/Player.h"
#include "platform/window/WindowGeometry.h"
#include "sheet/WorkingFiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTextBrowser>
#include <QUrl>
#include <stdexcept>

// Resources of a static library are registered by hand; outside any namespace.
static void initAppResources()
{
    Q_INIT_RESOURCE(vostrel);
}

namespace app
{

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    initAppResources();
    setObjectName(QStringLiteral("FormVantor"));
    setWindowTitle(QStringLiteral("Vostrel "));
    setFont(UiGothic(11));
    QPalette face = palette();
    face.setColor(QPalette::Window, platform::ToQColor(platform::clBtnFace));
    setPalette(face);
    platform::WindowGeometry::SetOuterBounds(this, kOuterBounds);
    // Smaller, the bottom bars would cover the thumbnails and the buttons beside them.
    platform::WindowGeometry::SetOuterMinimumSize(this, kOuterBounds.size());

    ImageList = MakeImageList();
    buildControls();
    buildMenus();
    wireStartUp();
    // Each topic connects its handlers here with one setup call.
    wireContactSheet();
    setupPlayback();
    setupCapture();
    setupThumbnails();
    setupDrive();
    setupStills();
    setupStepping();

    FormCreate();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetCompanions(const TCompanions &companions)
{
    FCompanions = companions;
    LoadUserSettings();
}

void MainWindow::wireStartUp()
{
    connect(ExitMenu, &QAction::triggered, this, Handler(this, &MainWindow::ExitMenuClick));
    connect(LogoTextMenu, &QAction::triggered, this, Handler(this, &MainWindow::LogoTextMenuClick));
    connect(AboutMenu, &QAction::triggered, this, Handler(this, &MainWindow::AboutMenuClick));
    connect(HomePageMenu, &QAction::triggered, this, Handler(this, &MainWindow::HomePageMenuClick));
}

// Creates the working folder and the capture folder (with the drive's own
// folder where that is missing too). Either may exist already; one that
// cannot be made is reported when the window shows.
void MainWindow::FormCreate()
{
    QDir().mkpath(QDir::cleanPath(platform::DriveMap::toHost(sheet::working::CaptureFolder())));
    CapturePanel->SetMultiSelect(false);
    CapturePanel->SetHideSelection(false);
    CapturePanel->DefaultExec().SetDblClick(false);
}

// Points the panel at the capture folder. Without that folder the panel
// lists nothing (it would otherwise stay on the file system's root, where
// Delete acts on system folders) and the error box says why.
void MainWindow::FormShow()
{
    const QString captures =
        QDir::cleanPath(platform::DriveMap::toHost(sheet::working::CaptureFolder()));
    const bool present = QFileInfo(captures).isDir();
    if (present)
        CapturePanel->SetFolder(captures);
    else
        CapturePanel->SetViewMode(imgshare::ivmFile);
    WriteCaptureCount();
    WebBrowser->setSource(QUrl(tr(kStartPage)));
    if (!present)
        throw std::runtime_error(
            tr("Cannot create the capture folder \"%1\".").arg(captures).toStdString());
}

// Clears the media graph, which stops playback; the window may always close.
bool MainWindow::FormCloseQuery()
{
    MediaPlayer->ClearGraph();
    return true;
}

void MainWindow::ExitMenuClick()
{
    close();
}

void MainWindow::LogoTextMenuClick()
{
    if (FCompanions.Logo)
        FCompanions.Logo->show();
}

void MainWindow::AboutMenuClick()
{
    if (FCompanions.About)
        FCompanions.About->show();
}

// Opens the maker's web page in the default browser; the outcome is not looked at.
void MainWindow::HomePageMenuClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerPage)));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    RunHandler([this, &canClose] { canClose = FormCloseQuery(); });
    if (canClose) {
        SaveUserSettings();
        event->accept();
    } else
        event->ignore();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ClientArea && event->type() == QEvent::Resize)
        layoutBottomBars();
    // The player's keys, where the focus is on the video, the seek bar or a
    // button (installed by setupStepping); a button never sees them.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched != ClientArea) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyRelease)
            return key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
        if (HandlePlayerKey(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace app
