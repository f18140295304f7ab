#pragma once
// MainWindow: the main window. It owns every control, menu and pop-up menu
// (Qt parent-child); the companion windows (preview, logo dialog, about box,
// drive dialog) are owned by TAppForms, which hands them over with
// SetCompanions right after creating them; the main window only points at
// them. All handlers run on the user-interface thread.
//
// Controls and menus carry their design names as objectName (the glossary in
// docs/ARCHITECTURE.md pairs them with the member names used here).
// Each topic keeps its handlers in its own source file (MainWindow<Topic>.cpp),
// declares them in its section below, and connects them from one setup call
// in the constructor.
#include "platform/dialogs/FileDialog.h"
#include "platform/ffmpeg/FramePipeline.h"
#include "sheet/TContactSheet.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTextBrowser;
class QToolBar;
class QToolButton;

namespace imgpanel
{
class TImgPanel;
}

namespace platform
{
class SeekBar;
class Player;
class TImage;
class TVideoWindow;
} // namespace platform

namespace app
{

class CapturePreviewWindow;
class DriveDialog;
class LogoDialog;
class AboutDialog;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Window placement: outer bounds, frame included.
    static constexpr QRect kOuterBounds{17, 49, 891, 673};

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The companion windows created after the main window.
    struct TCompanions {
        CapturePreviewWindow *Preview = nullptr;
        LogoDialog *Logo = nullptr;
        AboutDialog *About = nullptr;
        DriveDialog *Drive = nullptr;
    };
    // Takes the companions and then the settings the last run left.
    void SetCompanions(const TCompanions &companions);
    const TCompanions &Companions() const { return FCompanions; }

    // The client area below the menu bar, parent of every control.
    QWidget *ClientArea = nullptr;

    // ---- Video area -------------------------------------------------------
    platform::TVideoWindow *VideoWindow = nullptr; // video output and frame source
    platform::TImage *SnapShot = nullptr;          // the last captured frame, stretched
    QPushButton *CaptureButton = nullptr; // "キャプチャー", lies over the video window

    // ---- Title buttons and the buttons below them -------------------------
    std::array<QToolButton *, 6>
        TitleButtons{}; // the six title buttons, TitleButtons[0] .. TitleButtons[5]
    QButtonGroup *TitleButtonGroup = nullptr; // group 1: the last one pressed stays down
    QLabel *FileNameLabel = nullptr;
    QPushButton *LoadDvdTitlesButton = nullptr;  // "DVD読込"
    QPushButton *DeleteCapturesButton = nullptr; // "キャプチャーDEL"
    QPushButton *MakeSheetButton = nullptr;      // "一覧作成"

    // ---- Thumbnails -------------------------------------------------------
    imgpanel::TImgPanel *CapturePanel = nullptr; // the captures as thumbnails

    // ---- Contact sheet ----------------------------------------------------
    QListWidget *SheetNameList = nullptr;         // hidden name list
    platform::TImage *SheetWorkPicture = nullptr; // hidden 1440 x 2700 work picture
    QFrame *SheetBevel = nullptr;
    platform::TImage *SheetPicture = nullptr; // side image, stretched
    QTextBrowser *WebBrowser = nullptr;       // web panel over SheetBevel and SheetPicture

    // ---- Bottom-aligned bars (from the bottom edge up: log, StatusBar, ToolBar, TrackBar)
    platform::SeekBar *TrackBar = nullptr; // seek bar of the media graph
    QToolBar *ToolBar = nullptr;
    QToolButton *btPlay = nullptr;
    QToolButton *btPause = nullptr;
    QToolButton *btStop = nullptr;
    QWidget *ToolBarGap = nullptr; // separator, 8 pixels
    QToolButton *btFullScreen = nullptr;
    QToolButton *btFrameBack = nullptr;    // one frame back (",")
    QToolButton *btFrameForward = nullptr; // one frame forward (".")
    QToolButton *SnapshotButton = nullptr;
    QSlider *SoundLevel = nullptr;       // volume bar 0 .. 10000
    QLabel *CaptureCountLabel = nullptr; // capture count line
    QStatusBar *StatusBar = nullptr;
    QPlainTextEdit *log = nullptr; // event log

    // ---- Non-visual components --------------------------------------------
    QList<QIcon> ImageList; // 16 x 16 images of the tool bar and the video pop-up menu
    platform::TFileDialog OpenDialog{platform::TFileDialog::Kind::Open};
    platform::TFileDialog SaveSheetDialog{platform::TFileDialog::Kind::Save};

    // ---- Main menu --------------------------------------------------------
    QMenuBar *MainMenu = nullptr;
    QMenu *FileMenu = nullptr; // "&File"
    QAction *OpenMenu = nullptr;
    QAction *OpenURLMenu = nullptr;
    QAction *SaveSheetMenu = nullptr;
    QAction *ExitMenu = nullptr;
    QMenu *SettingMenu = nullptr; // "&Setting"
    QAction *Defaultdrive = nullptr;
    QAction *Ddrive = nullptr;
    QAction *EDdrive = nullptr;
    QAction *FDdrive = nullptr;
    QMenu *DeinterlaceMenu = nullptr; // "Deinterlace": Auto, On, Off (one checked)
    QAction *DeinterlaceAuto = nullptr;
    QAction *DeinterlaceOn = nullptr;
    QAction *DeinterlaceOff = nullptr;
    QAction *CaptureAsShown = nullptr; // captures at display aspect instead of the coded size
    QMenu *TextMenu = nullptr;         // "&Text"
    QAction *LogoTextMenu = nullptr;
    QMenu *HelpMenu = nullptr; // "&Help"
    QAction *AboutMenu = nullptr;
    QAction *HomePageMenu = nullptr;

    // ---- Pop-up menus -----------------------------------------------------
    QMenu *PopupMenu = nullptr; // video menu, given to the video window once something is open
    QAction *PopupPlay = nullptr;
    QAction *PopupPause = nullptr;
    QAction *PopupStop = nullptr;
    QAction *PopupFullScreen = nullptr;
    QAction *PopupFrameBack = nullptr;     // ","
    QAction *PopupFrameForward = nullptr;  // "."
    QAction *PopupGoTo = nullptr;          // Ctrl+G
    QAction *PopupCopyFrame = nullptr;     // Ctrl+Shift+C
    QAction *PopupCaptureEvery = nullptr;  // a capture every N seconds
    QMenu *CaptureMenu = nullptr;          // thumbnail menu
    QAction *PreviewCaptureMenu = nullptr; // "Preview"
    QAction *DeleteCaptureMenu = nullptr;  // "Delete"

    // The current DVD drive letter: empty at start, set by the title listing,
    // read when a title button opens its file.
    QString DVDDriveLetter;

    // ---- Settings kept from run to run (MainWindowSettings.cpp) ----------
    // "vostrel/vostrel.conf" in the user's configuration folder.
    static QString SettingsFile();
    // Gives the logo dialog and the file dialogs what the last run left;
    // changes nothing when there is no settings file.
    void LoadUserSettings();
    void SaveUserSettings() const;

    // ---- Start-up, closing and the Help menu (MainWindow.cpp) -------------
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void ExitMenuClick();
    void LogoTextMenuClick();
    void AboutMenuClick();
    void HomePageMenuClick();

    // ---- Playback (MainWindowPlayback.cpp) --------------------------------
    platform::Player *MediaPlayer = nullptr; // the media graph, inactive until the first open
    void OpenMenuClick();
    void OpenURLMenuClick();
    // Opens a file or stream address named on the program's command line as
    // File > Open does (a relative path from the current folder, a file:// URL
    // as its file, any other URL as a stream address).
    void OpenArgument(const QString &argument);
    static QString SourceOfArgument(const QString &argument);
    // Opens the title listed on title button `index` (0 .. 5).
    void TitleButtonClick(int index);
    void btPlayClick();
    void btPauseClick();
    void btStopClick();
    void btFullScreenClick();
    void SoundLevelChange();
    void TrackBarTimer(QObject *Sender, qint64 CurrentPos, qint64 StopPos);
    void PlayerEvent(int Event, qint64 Param1, qint64 Param2);
    // A count of milliseconds as the time of day that long after midnight, in
    // the user's long time format without a time zone.
    static QString LongTimeText(qint64 ms, const QLocale &locale = QLocale());

    // ---- Frame capture (MainWindowCapture.cpp) ----------------------------
    // The clock that names captures (tests give a fixed one).
    std::function<QDateTime()> CaptureClock = [] { return QDateTime::currentDateTime(); };
    void CaptureButtonClick();
    void DeleteCapturesButtonClick();
    // "c:\qelm\dvdtmp\111111yymmddhhnnss.bmp" for the clock's time; when that
    // file exists, "..._01.bmp", "..._02.bmp", ... (the first free one).
    QString CaptureName() const;

    // ---- How stills are taken (MainWindowStills.cpp) ----------------------
    // The deinterlacing the player applies to what it shows and captures.
    platform::DeinterlaceMode Deinterlace() const;
    void SetDeinterlace(platform::DeinterlaceMode mode);

    // ---- Exact stills: steps, go-to, keys, copy, series (MainWindowStepping.cpp)
    void FrameBackClick();
    void FrameForwardClick();
    void GoToClick();
    void CopyFrameClick();
    void CaptureEveryClick();
    // Goes to `ms` exactly (clamped to the video), as Go To does.
    void GoTo(qint64 ms);
    // Starts capturing the frame every `intervalMs` from the position shown,
    // `count` times (0: to the end); the status line shows how far it is, with
    // a Cancel button. Each capture is an ordinary one.
    void StartCaptureSeries(qint64 intervalMs, int count);
    void CancelCaptureSeries();
    bool CaptureSeriesRunning() const { return FSeries.Remaining != 0; }
    QPushButton *CancelSeriesButton = nullptr; // in the status line while a series runs
    // "Position: 0:00:49.360 (#1234) Duration: 0:01:00"; the frame number
    // is left out when the frame rate is unknown.
    static QString ExactPositionText(double seconds, double frameRate, qint64 durationMs);
    // The keys the player takes when the video, the seek bar or a button has
    // the focus: Space, Left/Right (5 s), Shift+Left/Right (1 s), "," and ".".
    bool HandlePlayerKey(QKeyEvent *event);

    // ---- Capture thumbnails (MainWindowThumbnails.cpp) ---------------------
    // Rewrites CaptureCountLabel with the number of cells the panel holds.
    void WriteCaptureCount();
    void PreviewCaptureMenuClick();
    void DeleteCaptureMenuClick();
    void CapturePanelDblClick();
    void CapturePanelMouseWheel(int WheelDelta);

    // ---- DVD drive and title list (MainWindowDrive.cpp) -------------------
    void LoadDvdTitlesButtonClick();
    void DdriveClick();
    void EDdriveClick();
    void FDdriveClick();
    void DefaultdriveClick();

    // ---- Contact sheet (MainWindowSheet.cpp) ------------------------------
    void MakeSheetButtonClick();
    void SheetPictureDblClick();
    void SaveSheetMenuClick();
    // The builder, which keeps the work picture from build to build.
    const sheet::TContactSheet &ContactSheet() const { return FContactSheet; }

    // ---- Capture thumbnails (MainWindowThumbnails.cpp) --------------------

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the window (MainWindowLayout.cpp).
    void buildControls();
    void buildVideoArea();
    void buildTitleButtons();
    void buildSheetArea();
    void buildBottomBars();
    void buildToolBar();
    // Tab goes through the controls as they stand on screen.
    void setTabOrderByPlace();
    void buildMenus();
    void buildPopupMenus();
    void layoutBottomBars();

    void wireStartUp();
    void wireContactSheet();
    sheet::TContactSheet::TSettings sheetSettings() const;
    void setupPlayback();
    void setupCapture();
    void setupThumbnails();
    void setupDrive();
    void setupStills();
    void setupStepping();
    void ShowExactPosition();
    void CaptureSeriesStep();
    // Waits (events running, bounded) until a running seek or step shows its frame.
    void WaitForFrame();

    // Steps 2 to 7 of opening: activate, clear, render `source`, pop-up menu,
    // volume bar, play.
    void OpenSource(const QString &source);
    // Clears the six title buttons, sets the current drive letter and lists
    // letter + ":\VIDEO_TS\*.VOB" on them.
    void ListTitles(const QString &letter);
    void ClearTitles();
    // What a screen reader calls an empty title button (a listed one: its caption).
    static QString TitleButtonName(int index);

    TCompanions FCompanions;
    sheet::TContactSheet FContactSheet;
    struct TCaptureSeries {
        qint64 Next = 0;
        qint64 Interval = 0;
        int Remaining = 0; // -1: to the end
        int Done = 0;
        int Total = 0; // 0: to the end
    } FSeries;
};

} // namespace app
