// Building the main window: its controls at their design positions, the
// bottom-aligned bars, the tool bar, the main menu and the pop-up menus.
#include "AppPictures.h"
#include "DesignFonts.h"
#include "FormBuild.h"
#include "MainWindow.h"
#include "imgpanel/ImgPanel.h"
#include "platform/media/SeekBar.h"
#include "platform/media/TVideoWindow.h"
#include "platform/widgets/Image.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <initializer_list>
#include <vector>

namespace app
{

namespace
{

// Heights in pixels of the four bars that layoutBottomBars stacks. Together they take 25 + 29 + 19
// + 53 = 126 pixels off the bottom of ClientArea. The tool bar height also sets the size of the
// two frame step buttons, so changing it resizes those as well.
constexpr int kTrackBarHeight = 25;
constexpr int kToolBarHeight = 29;
constexpr int kStatusBarHeight = 19;
constexpr int kLogHeight = 53;

// The bounds are in the parent's coordinates and stay fixed, as no layout manages these buttons.
// The parent owns the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &bounds)
{
    auto *button = Named(new QPushButton(caption, parent), name);
    button->setFont(PGothic(13));
    button->setGeometry(bounds);
    return button;
}

// An icon button with a tooltip naming what it does, in the window's language;
// screen readers read the same text as its name.
QToolButton *makeToolButton(QWidget *parent, const char *name, const QIcon &image,
                            const QString &tip)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setIcon(image);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

// The menu owns the new action. No handler is attached here: the setup methods connect the actions
// later through the pointers kept in the window.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    auto *action = Named(menu->addAction(caption), name);
    return action;
}

} // namespace

// ClientArea comes first because the other controls are its children. The tab order comes last
// because it reads the pointers that the build methods before it set.
void MainWindow::buildControls()
{
    ClientArea = Named(new QWidget(this), "ClientArea");
    setCentralWidget(ClientArea);
    // The window's eventFilter gets ClientArea's events before ClientArea does, resize events
    // among them.
    ClientArea->installEventFilter(this);
    buildVideoArea();
    buildTitleButtons();
    buildSheetArea();
    buildBottomBars();
    setTabOrderByPlace();
}

// The capture button over the video, the title buttons and the buttons below
// them, the capture panel, the web panel on the right, then the bars along
// the bottom from the top down, each from left to right.
void MainWindow::setTabOrderByPlace()
{
    std::vector<QWidget *> order = {CaptureButton};
    order.insert(order.end(), TitleButtons.begin(), TitleButtons.end());
    for (QWidget *w : std::initializer_list<QWidget *>{
             LoadDvdTitlesButton, DeleteCapturesButton, MakeSheetButton, CapturePanel, WebBrowser,
             TrackBar, btPlay, btPause, btStop, btFullScreen, SnapshotButton, SoundLevel,
             btFrameBack, btFrameForward, log})
        order.push_back(w);
    // Each call places one widget directly after its predecessor, so the pairs have to be linked
    // from front to back: first CaptureButton to the first title button, then that one to the
    // second, and so on to the log.
    for (std::size_t n = 1; n < order.size(); ++n)
        setTabOrder(order[n - 1], order[n]);
}

// The video and the snapshot are the same size, 349 by 257, and stand side by side: the video ends
// at x = 349 and the snapshot starts at 358, which leaves a gap of 9 pixels.
void MainWindow::buildVideoArea()
{
    VideoWindow = Named(new platform::TVideoWindow(ClientArea), "VideoWindow");
    VideoWindow->setGeometry(0, 0, 349, 257);
    VideoWindow->setAccessibleName(tr("ビデオ"));

    SnapShot = Named(new platform::TImage(ClientArea), "SnapShot");
    SnapShot->setGeometry(358, 0, 349, 257);
    SnapShot->SetStretch(true);
    SnapShot->SetPicture(SnapShotPlaceholder());
    SnapShot->setAccessibleName(tr("スナップショット"));

    // Created after the video window so that it lies over its lower right corner.
    CaptureButton = makeButton(ClientArea, "BitBtn1", tr("キャプチャー"), QRect(240, 224, 105, 25));
}

void MainWindow::buildTitleButtons()
{
    // The number of names must agree with the loop below and with the size of TitleButtons, since
    // one index runs through all three.
    static const char *const names[6] = {"SpeedButton0", "SpeedButton1", "SpeedButton2",
                                         "SpeedButton3", "SpeedButton4", "SpeedButton5"};
    TitleButtonGroup = Named(new QButtonGroup(this), "SpeedButtonGroup");
    // Checking one title releases the one before it. A click on the title already checked leaves
    // it checked but still emits clicked, so the same title can be opened again.
    TitleButtonGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        auto *button = Named(new QToolButton(ClientArea), names[i]);
        // The rows are 21 pixels apart but 22 high, so neighbours overlap by one pixel and their
        // borders fall together. The tops run from 265 to 370 and the last button ends at 392,
        // above the file name label at 403.
        button->setGeometry(8, 265 + 21 * i, 113, 22);
        button->setCheckable(true);
        TitleButtonGroup->addButton(button, i);
        // The button has no caption yet, so a screen reader would have nothing to read. ListTitles
        // clears this name once a file name serves as the caption, and ClearTitles puts it back.
        button->setAccessibleName(TitleButtonName(i));
        TitleButtons[std::size_t(i)] = button;
    }

    FileNameLabel = Named(new QLabel(tr("FileName"), ClientArea), "Labfilename");
    FileNameLabel->setFont(UiGothic(11));
    FileNameLabel->move(13, 403);
    // No layout sizes the label, so it must be fitted to its text by hand, here and again in
    // TitleButtonClick whenever the text changes.
    FileNameLabel->adjustSize();

    LoadDvdTitlesButton = makeButton(ClientArea, "BitBtn2", tr("DVD読込"), QRect(8, 416, 113, 25));
    DeleteCapturesButton =
        makeButton(ClientArea, "BitBtn4", tr("キャプチャーDEL"), QRect(8, 440, 113, 25));
    MakeSheetButton = makeButton(ClientArea, "BitBtn5", tr("一覧作成"), QRect(8, 464, 113, 25));

    CapturePanel = Named(new imgpanel::TImgPanel(ClientArea), "ImgPanel1");
    CapturePanel->setGeometry(128, 264, 577, 225);
    CapturePanel->setAccessibleName(tr("キャプチャー一覧"));
}

// The hidden helpers of the contact sheet and, on the right, three controls that lie on top of
// each other. Siblings created later are drawn above earlier ones, so the order of creation
// decides what is visible.
void MainWindow::buildSheetArea()
{
    SheetNameList = Named(new QListWidget(ClientArea), "ListBox2");
    SheetNameList->setGeometry(192, 488, 17, 9);
    // An explicit hide keeps the list hidden when the parent window is shown. The same holds for
    // SheetWorkPicture below, so the geometry of either takes no room on screen.
    SheetNameList->hide();

    SheetWorkPicture = Named(new platform::TImage(ClientArea), "Image1");
    SheetWorkPicture->setGeometry(-1264, 488, 1440, 2700);
    SheetWorkPicture->SetStretch(true);
    SheetWorkPicture->hide();

    // The bevel frames the side image: it spans x from 712 to 846, and SheetPicture lies inside it
    // from 716 to 843.
    SheetBevel = Bevel(ClientArea, "Bevel1", QRect(712, 0, 134, 489));

    SheetPicture = Named(new platform::TImage(ClientArea), "Image2");
    SheetPicture->setGeometry(716, 1, 127, 244);
    SheetPicture->SetStretch(true);
    SheetPicture->setAccessibleName(tr("一覧画像"));

    // Created last of the three so that it covers the bevel and the side image.
    WebBrowser = Named(new QTextBrowser(ClientArea), "WebBrowser");
    // Reaches from 711 to 869 across and from 0 to 490 down, one pixel or more beyond the bevel on
    // the left, right and lower sides, so nothing of the bevel shows until MakeSheetButtonClick
    // shrinks this panel to nothing.
    WebBrowser->setGeometry(711, 0, 158, 490);
    // Web links open in the user's own browser. Without this the panel would try to load them
    // itself, and QTextBrowser does not fetch pages from the network.
    WebBrowser->setOpenExternalLinks(true);
    WebBrowser->setAccessibleName(tr("スタートページ"));
}

// The bars get no geometry when they are created. layoutBottomBars gives it to them at the end,
// once all four bars and the frame step buttons from buildToolBar exist.
void MainWindow::buildBottomBars()
{
    TrackBar = Named(new platform::SeekBar(ClientArea), "TrackBar");
    TrackBar->setAccessibleName(tr("再生位置"));
    buildToolBar();
    StatusBar = Named(new QStatusBar(ClientArea), "StatusBar");
    // A size grip belongs in the window's corner, but the log lies below this status bar.
    StatusBar->setSizeGripEnabled(false);
    log = Named(new QPlainTextEdit(ClientArea), "log");
    log->setAccessibleName(tr("ログ"));
    layoutBottomBars();
}

void MainWindow::buildToolBar()
{
    ToolBar = Named(new QToolBar(ClientArea), "ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    // The ImageList indexes for play, pause, stop and full screen (3, 2, 4 and 8) are used again
    // for the matching items in buildPopupMenus, so a change in the order of the pictures affects
    // both places.
    btPlay = makeToolButton(ToolBar, "btPlay", ImageList.value(3), tr("再生"));
    btPause = makeToolButton(ToolBar, "btPause", ImageList.value(2), tr("一時停止"));
    btStop = makeToolButton(ToolBar, "btStop", ImageList.value(4), tr("停止"));
    // An empty widget of fixed width that sets the transport buttons apart from the full screen
    // button.
    ToolBarGap = Named(new QWidget(ToolBar), "ToolButton1");
    ToolBarGap->setFixedWidth(8);
    btFullScreen = makeToolButton(ToolBar, "btFullScreen", ImageList.value(8), tr("全画面表示"));
    // The pressed look shows whether the video is in full screen. btFullScreenClick and the
    // FullScreenChanged signal keep it in step with the video window.
    btFullScreen->setCheckable(true);
    SnapshotButton =
        makeToolButton(ToolBar, "ToolButton2", ImageList.value(9), tr("スナップショット"));

    SoundLevel = Named(new QSlider(Qt::Horizontal, ToolBar), "SoundLevel");
    SoundLevel->setFixedSize(60, 22);
    // The value goes to the player's SetVolume unscaled and is set from its Volume, so this range
    // has to be the player's own volume scale.
    SoundLevel->setRange(0, 10000);
    SoundLevel->setTickInterval(1000);
    SoundLevel->setTickPosition(QSlider::TicksBelow);
    SoundLevel->setValue(0);
    SoundLevel->setToolTip(tr("音量"));
    SoundLevel->setAccessibleName(SoundLevel->toolTip());

    CaptureCountLabel = Named(new QLabel(tr("Status"), ToolBar), "Label1");
    // Being a child of the tool bar is not enough to get a place in its row: addWidget gives it
    // one, in the order of this list. The casts give the list elements one common type, which the
    // loop needs to deduce it.
    for (QWidget *w :
         {static_cast<QWidget *>(btPlay), static_cast<QWidget *>(btPause),
          static_cast<QWidget *>(btStop), ToolBarGap, static_cast<QWidget *>(btFullScreen),
          static_cast<QWidget *>(SnapshotButton), static_cast<QWidget *>(SoundLevel),
          static_cast<QWidget *>(CaptureCountLabel)})
        ToolBar->addWidget(w);
    // The frame steps stand on the bar at its right end, outside the bar's
    // own row of controls, so the design's controls keep their places and order.
    btFrameBack =
        makeToolButton(ToolBar, "btFrameBack", style()->standardIcon(QStyle::SP_MediaSeekBackward),
                       tr("コマ戻し (,)"));
    // Like btFrameBack, this button never goes through addWidget, so the tool bar's layout leaves
    // it alone and layoutBottomBars has to place it.
    btFrameForward =
        makeToolButton(ToolBar, "btFrameForward",
                       style()->standardIcon(QStyle::SP_MediaSeekForward), tr("コマ送り (.)"));
}

// The bottom-aligned bars span the client width and stack from the bottom edge up.
void MainWindow::layoutBottomBars()
{
    // The size is read afresh on each call. Nothing else moves the bars, so this method has to run
    // again whenever ClientArea changes size.
    const int width = ClientArea->width();
    int bottom = ClientArea->height();
    const std::pair<QWidget *, int> stack[] = {{log, kLogHeight},
                                               {StatusBar, kStatusBarHeight},
                                               {ToolBar, kToolBarHeight},
                                               {TrackBar, kTrackBarHeight}};
    // With a client height of 615 the log starts at 562, the status bar at 543, the tool bar at
    // 514 and the track bar at 489.
    for (const auto &[widget, height] : stack) {
        bottom -= height;
        widget->setGeometry(0, bottom, width, height);
    }
    // Squares of 25 pixels, which leaves 2 pixels above and below in the 29-pixel bar. With a
    // width of 869 the forward button starts at 842 and the back button at 815, with 2 pixels
    // between them. The coordinates are the tool bar's, which starts at x = 0 and is as wide as
    // ClientArea.
    const QSize step(kToolBarHeight - 4, kToolBarHeight - 4);
    btFrameForward->setGeometry(QRect(QPoint(width - step.width() - 2, 2), step));
    btFrameBack->setGeometry(QRect(QPoint(width - 2 * step.width() - 4, 2), step));
}

void MainWindow::buildMenus()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    setMenuBar(MainMenu);

    FileMenu = Named(MainMenu->addMenu(tr("&File")), "FileMenu");
    OpenMenu = addItem(FileMenu, "OpenMenu", tr("&Open"));
    OpenURLMenu = addItem(FileMenu, "OpenURLMenu", tr("Open &URL"));
    SaveSheetMenu = addItem(FileMenu, "Save1", tr("Save"));
    ExitMenu = addItem(FileMenu, "ExitMenu", tr("&Exit"));

    SettingMenu = Named(MainMenu->addMenu(tr("&Setting")), "SettingMenu");
    Defaultdrive = addItem(SettingMenu, "Defaultdrive", tr("ドライブ設定"));
    Ddrive = addItem(SettingMenu, "Ddrive", tr("D:ドライブ"));
    EDdrive = addItem(SettingMenu, "EDdrive", tr("E:ドライブ"));
    FDdrive = addItem(SettingMenu, "FDdrive", tr("F:ドライブ"));
    SettingMenu->addSeparator();
    DeinterlaceMenu = Named(SettingMenu->addMenu(tr("&Deinterlace")), "DeinterlaceMenu");
    DeinterlaceAuto = addItem(DeinterlaceMenu, "DeinterlaceAuto", tr("&Auto"));
    DeinterlaceOn = addItem(DeinterlaceMenu, "DeinterlaceOn", tr("&On"));
    // The mnemonic is the first f, because O already belongs to "On".
    DeinterlaceOff = addItem(DeinterlaceMenu, "DeinterlaceOff", tr("O&ff"));
    // The checked state of this item is the setting itself: CopyFrameClick passes it on with each
    // frame, and the user settings load and store it.
    CaptureAsShown = addItem(SettingMenu, "CaptureAsShown", tr("&Capture as Shown"));

    TextMenu = Named(MainMenu->addMenu(tr("&Text")), "TextMenu");
    LogoTextMenu = addItem(TextMenu, "N3", tr("文字入力"));

    HelpMenu = Named(MainMenu->addMenu(tr("&Help")), "HelpMenu");
    AboutMenu = addItem(HelpMenu, "version3", tr("Version"));
    HomePageMenu = addItem(HelpMenu, "version4", tr("ホームページ"));

    buildPopupMenus();
}

void MainWindow::buildPopupMenus()
{
    // The window owns this menu, but it is OpenSource that hands it to the video window.
    PopupMenu = Named(new QMenu(this), "PopupMenu");
    PopupPlay = addItem(PopupMenu, "PopupPlay", tr("&Play"));
    PopupPlay->setIcon(ImageList.value(3));
    PopupPause = addItem(PopupMenu, "PopupPause", tr("P&ause"));
    PopupPause->setIcon(ImageList.value(2));
    PopupStop = addItem(PopupMenu, "PopupStop", tr("&Stop"));
    PopupStop->setIcon(ImageList.value(4));
    PopupFullScreen = addItem(PopupMenu, "PopupFullScreen", tr("&FullScreen"));
    PopupFullScreen->setIcon(ImageList.value(8));
    PopupMenu->addSeparator();
    PopupFrameBack = addItem(PopupMenu, "PopupFrameBack", tr("Frame &Back"));
    // The menu shows the key beside the item. setupStepping does not add this action to the
    // window, unlike Go To and Copy Frame, so the comma and the period act through
    // HandlePlayerKey.
    PopupFrameBack->setShortcut(QKeySequence(Qt::Key_Comma));
    PopupFrameForward = addItem(PopupMenu, "PopupFrameForward", tr("Frame For&ward"));
    PopupFrameForward->setShortcut(QKeySequence(Qt::Key_Period));
    PopupGoTo = addItem(PopupMenu, "PopupGoTo", tr("&Go To..."));
    PopupGoTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    PopupCopyFrame = addItem(PopupMenu, "PopupCopyFrame", tr("&Copy Frame"));
    PopupCopyFrame->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    PopupCaptureEvery = addItem(PopupMenu, "PopupCaptureEvery", tr("Capture &Every..."));

    CaptureMenu = Named(new QMenu(this), "PopupMenu1");
    PreviewCaptureMenu = addItem(CaptureMenu, "N1", tr("Preview"));
    DeleteCaptureMenu = addItem(CaptureMenu, "N2", tr("Delete"));
}

} // namespace app
