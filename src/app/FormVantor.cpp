#include "FormVantor.h"

#include "AppPictures.h"
#include "Capviw.h"
#include "DesignFonts.h"
#include "Handler.h"
#include "MakerSite.h"
#include "TxtForm.h"
#include "Versionform.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/DefaultExec.h"
#include "platform/drives/DriveMap.h"
#include "platform/graphics/TColor.h"
#include "platform/player/TFilterGraph.h"
#include "platform/window/WindowGeometry.h"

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

TFormVantor::TFormVantor(QWidget *parent) : QMainWindow(parent)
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

TFormVantor::~TFormVantor() = default;

void TFormVantor::SetCompanions(const TCompanions &companions)
{
    FCompanions = companions;
    LoadUserSettings();
}

void TFormVantor::wireStartUp()
{
    connect(ExitMenu, &QAction::triggered, this, Handler(this, &TFormVantor::ExitMenuClick));
    connect(N3, &QAction::triggered, this, Handler(this, &TFormVantor::N3Click));
    connect(version3, &QAction::triggered, this, Handler(this, &TFormVantor::version3Click));
    connect(version4, &QAction::triggered, this, Handler(this, &TFormVantor::version4Click));
}

// Creates the working folder and the capture folder (with the drive's own
// folder where that is missing too). Either may exist already; one that
// cannot be made is reported when the window shows.
void TFormVantor::FormCreate()
{
    QDir().mkpath(platform::DriveMap::toHost(QStringLiteral("c:\\qelm\\dvdtmp")));
    ImgPanel1->SetMultiSelect(false);
    ImgPanel1->SetHideSelection(false);
    ImgPanel1->DefaultExec().SetDblClick(false);
}

// Points the panel at the capture folder. Without that folder the panel
// lists nothing (it would otherwise stay on the file system's root, where
// Delete acts on system folders) and the error box says why.
void TFormVantor::FormShow()
{
    const QString captures = platform::DriveMap::toHost(QStringLiteral("c:\\qelm\\dvdtmp"));
    const bool present = QFileInfo(captures).isDir();
    if (present)
        ImgPanel1->SetFolder(captures);
    else
        ImgPanel1->SetViewMode(imgshare::ivmFile);
    WriteCaptureCount();
    WebBrowser->setSource(QUrl(tr(kStartPage)));
    if (!present)
        throw std::runtime_error(
            tr("Cannot create the capture folder \"%1\".").arg(captures).toStdString());
}

// Clears the media graph, which stops playback; the window may always close.
bool TFormVantor::FormCloseQuery()
{
    FilterGraph->ClearGraph();
    return true;
}

void TFormVantor::ExitMenuClick()
{
    close();
}

void TFormVantor::N3Click()
{
    if (FCompanions.TxtForm)
        FCompanions.TxtForm->show();
}

void TFormVantor::version3Click()
{
    if (FCompanions.Versionform)
        FCompanions.Versionform->show();
}

// Opens the maker's web page in the default browser; the outcome is not looked at.
void TFormVantor::version4Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerPage)));
}

void TFormVantor::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TFormVantor::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    RunHandler([this, &canClose] { canClose = FormCloseQuery(); });
    if (canClose) {
        SaveUserSettings();
        event->accept();
    } else
        event->ignore();
}

bool TFormVantor::eventFilter(QObject *watched, QEvent *event)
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
