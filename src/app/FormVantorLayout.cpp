// Building the main window: its controls at their design positions, the
// bottom-aligned bars, the tool bar, the main menu and the pop-up menus.
#include "AppPictures.h"
#include "DesignFonts.h"
#include "FormBuild.h"
#include "FormVantor.h"
#include "imgpanel/ImgPanel.h"
#include "platform/media/TDSTrackBar.h"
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

// The four heights add up to 126 pixels, the strip that layoutBottomBars takes off the lower end
// of the client area. The bars keep these heights whatever the window's size; only their width and
// position follow it.
constexpr int kTrackBarHeight = 25;
// This height also sizes the two frame-step buttons, which layoutBottomBars makes 4 pixels smaller
// than the bar.
constexpr int kToolBarHeight = 29;
constexpr int kStatusBarHeight = 19;
constexpr int kLogHeight = 53;

// The bounds are in the parent's coordinates and final: no layout manages these buttons, so they
// stay where the design puts them when the window is resized. The parent owns the button.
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
    // The button is drawn flat and shows its raised edge only under the mouse.
    button->setAutoRaise(true);
    return button;
}

// The menu owns the new action. Nothing is connected here; the setup methods of the form connect
// the triggered signal later, through the member that the caller stores.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    auto *action = Named(menu->addAction(caption), name);
    return action;
}

} // namespace

// The order matters. ClientArea comes first because the other controls are created as its children
// or grandchildren, and the tab order comes last because it needs the pointers that the build
// steps fill in.
void TFormVantor::buildControls()
{
    ClientArea = Named(new QWidget(this), "ClientArea");
    setCentralWidget(ClientArea);
    // The form sees the events of ClientArea, its resizes among them, before the widget itself
    // handles them.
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
void TFormVantor::setTabOrderByPlace()
{
    // Qt would otherwise tab through the controls in the order of their creation, which differs
    // from their places: the frame-step buttons, for example, are created before the log but after
    // the web panel.
    std::vector<QWidget *> order = {BitBtn1};
    order.insert(order.end(), SpeedButtons.begin(), SpeedButtons.end());
    for (QWidget *w : std::initializer_list<QWidget *>{
             BitBtn2, BitBtn4, BitBtn5, ImgPanel1, WebBrowser, TrackBar, btPlay, btPause, btStop,
             btFullScreen, ToolButton2, SoundLevel, btFrameBack, btFrameForward, log})
        order.push_back(w);
    // Each call links only two neighbours, so the chain has to be built from front to back: first
    // to second, then second to third. A control added to the window needs its place in the list
    // above, or it falls outside this chain.
    for (std::size_t n = 1; n < order.size(); ++n)
        setTabOrder(order[n - 1], order[n]);
}

void TFormVantor::buildVideoArea()
{
    VideoWindow = Named(new platform::TVideoWindow(ClientArea), "VideoWindow");
    // The capture button created below spans x 240 to 345 and y 224 to 249, so it stays inside
    // this area, 4 pixels from its right edge and 8 from its bottom. Moving or resizing the video
    // means moving that button too.
    VideoWindow->setGeometry(0, 0, 349, 257);
    VideoWindow->setAccessibleName(tr("ビデオ"));

    SnapShot = Named(new platform::TImage(ClientArea), "SnapShot");
    // The same size as the video, beginning 9 pixels to the right of its edge.
    SnapShot->setGeometry(358, 0, 349, 257);
    SnapShot->SetStretch(true);
    SnapShot->SetPicture(SnapShotPlaceholder());
    SnapShot->setAccessibleName(tr("スナップショット"));

    // Created after the video window so that it lies over its lower right corner.
    BitBtn1 = makeButton(ClientArea, "BitBtn1", tr("キャプチャー"), QRect(240, 224, 105, 25));
}

void TFormVantor::buildTitleButtons()
{
    static const char *const names[6] = {"SpeedButton0", "SpeedButton1", "SpeedButton2",
                                         "SpeedButton3", "SpeedButton4", "SpeedButton5"};
    SpeedButtonGroup = Named(new QButtonGroup(this), "SpeedButtonGroup");
    // Checking one title button unchecks the one checked before, and a click on the checked button
    // leaves it checked.
    SpeedButtonGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        auto *button = Named(new QToolButton(ClientArea), names[i]);
        // The step of 21 is one less than the height of 22, so neighbouring buttons share a
        // one-pixel edge. Button 0 begins at 265 and button 5 at 265 + 105 = 370, ending at 392,
        // above the file name label at 403.
        button->setGeometry(8, 265 + 21 * i, 113, 22);
        button->setCheckable(true);
        SpeedButtonGroup->addButton(button, i);
        // The buttons get no caption here. SpeedButtonClick later reads the caption as a file
        // name, so the spoken name is kept apart from it.
        button->setAccessibleName(TitleButtonName(i));
        SpeedButtons[std::size_t(i)] = button;
    }
    // These members point to the same buttons as the array; the array is what code working by
    // index uses.
    SpeedButton0 = SpeedButtons[0];
    SpeedButton1 = SpeedButtons[1];
    SpeedButton2 = SpeedButtons[2];
    SpeedButton3 = SpeedButtons[3];
    SpeedButton4 = SpeedButtons[4];
    SpeedButton5 = SpeedButtons[5];

    Labfilename = Named(new QLabel(tr("FileName"), ClientArea), "Labfilename");
    Labfilename->setFont(UiGothic(11));
    Labfilename->move(13, 403);
    // The label is in no layout and keeps its size until told otherwise, so SpeedButtonClick
    // repeats this call after it changes the text.
    Labfilename->adjustSize();

    // These three also overlap by one pixel, 24 apart and 25 high. The last one ends at 464 + 25 =
    // 489, level with the bottom of the capture panel at 264 + 225.
    BitBtn2 = makeButton(ClientArea, "BitBtn2", tr("DVD読込"), QRect(8, 416, 113, 25));
    BitBtn4 = makeButton(ClientArea, "BitBtn4", tr("キャプチャーDEL"), QRect(8, 440, 113, 25));
    BitBtn5 = makeButton(ClientArea, "BitBtn5", tr("一覧作成"), QRect(8, 464, 113, 25));

    ImgPanel1 = Named(new imgpanel::TImgPanel(ClientArea), "ImgPanel1");
    ImgPanel1->setGeometry(128, 264, 577, 225);
    ImgPanel1->setAccessibleName(tr("キャプチャー一覧"));
}

void TFormVantor::buildSheetArea()
{
    // This list is never laid out for reading: it stays hidden and holds the names of the captures
    // that BitBtn5Click put on the last sheet.
    ListBox2 = Named(new QListWidget(ClientArea), "ListBox2");
    ListBox2->setGeometry(192, 488, 17, 9);
    ListBox2->hide();

    Image1 = Named(new platform::TImage(ClientArea), "Image1");
    Image1->setGeometry(-1264, 488, 1440, 2700);
    Image1->SetStretch(true);
    Image1->hide();

    Bevel1 = Bevel(ClientArea, "Bevel1", QRect(712, 0, 134, 489));

    Image2 = Named(new platform::TImage(ClientArea), "Image2");
    // It lies inside the bevel, 716 to 843 against 712 to 846. BitBtn5Click loads the finished
    // sheet into it, and Save1Click writes out what it holds.
    Image2->setGeometry(716, 1, 127, 244);
    Image2->SetStretch(true);
    Image2->setAccessibleName(tr("一覧画像"));

    // Created last of the three so that it covers the bevel and the side image.
    WebBrowser = Named(new QTextBrowser(ClientArea), "WebBrowser");
    // The range 711 to 869 by 0 to 490 encloses the bevel and the side image completely.
    // BitBtn5Click shrinks the panel to nothing to reveal them, so this geometry is only the
    // starting state.
    WebBrowser->setGeometry(711, 0, 158, 490);
    // Links to web addresses go to the desktop's browser instead of being loaded into this panel.
    WebBrowser->setOpenExternalLinks(true);
    WebBrowser->setAccessibleName(tr("スタートページ"));
}

// layoutBottomBars dereferences all four bars and both frame-step buttons, so it may run only
// after the last of them exists.
void TFormVantor::buildBottomBars()
{
    TrackBar = Named(new platform::TDSTrackBar(ClientArea), "TrackBar");
    TrackBar->setAccessibleName(tr("再生位置"));
    buildToolBar();
    StatusBar = Named(new QStatusBar(ClientArea), "StatusBar");
    // The log lies below the status bar, so a grip here would not be at the window's corner.
    StatusBar->setSizeGripEnabled(false);
    log = Named(new QPlainTextEdit(ClientArea), "log");
    log->setAccessibleName(tr("ログ"));
    layoutBottomBars();
}

void TFormVantor::buildToolBar()
{
    // The bar is a plain child of ClientArea and not handed to addToolBar, so the main window's
    // own layout does not move it; layoutBottomBars does.
    ToolBar = Named(new QToolBar(ClientArea), "ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    // The buttons copy their icons here, so ImageList has to be filled before. The pop-up menu
    // uses the same indices: 3 for play, 2 for pause, 4 for stop and 8 for full screen.
    btPlay = makeToolButton(ToolBar, "btPlay", ImageList.value(3), tr("再生"));
    btPause = makeToolButton(ToolBar, "btPause", ImageList.value(2), tr("一時停止"));
    btStop = makeToolButton(ToolBar, "btStop", ImageList.value(4), tr("停止"));
    // An empty widget that only leaves a gap of 8 pixels between the stop and the full screen
    // button.
    ToolButton1 = Named(new QWidget(ToolBar), "ToolButton1");
    ToolButton1->setFixedWidth(8);
    btFullScreen = makeToolButton(ToolBar, "btFullScreen", ImageList.value(8), tr("全画面表示"));
    btFullScreen->setCheckable(true);
    ToolButton2 =
        makeToolButton(ToolBar, "ToolButton2", ImageList.value(9), tr("スナップショット"));

    SoundLevel = Named(new QSlider(Qt::Horizontal, ToolBar), "SoundLevel");
    SoundLevel->setFixedSize(60, 22);
    // The value goes to the filter graph and comes back from it unscaled, so this range has to
    // match the graph's volume scale. Ticks stand at every tenth of it.
    SoundLevel->setRange(0, 10000);
    SoundLevel->setTickInterval(1000);
    SoundLevel->setTickPosition(QSlider::TicksBelow);
    SoundLevel->setValue(0);
    SoundLevel->setToolTip(tr("音量"));
    SoundLevel->setAccessibleName(SoundLevel->toolTip());

    // The text is a placeholder: WriteCaptureCount replaces it with the number of captures.
    Label1 = Named(new QLabel(tr("Status"), ToolBar), "Label1");
    // The order of this list is the order on the bar from left to right. The casts give the
    // elements one common type, without which the list would not compile.
    for (QWidget *w : {static_cast<QWidget *>(btPlay), static_cast<QWidget *>(btPause),
                       static_cast<QWidget *>(btStop), ToolButton1,
                       static_cast<QWidget *>(btFullScreen), static_cast<QWidget *>(ToolButton2),
                       static_cast<QWidget *>(SoundLevel), static_cast<QWidget *>(Label1)})
        ToolBar->addWidget(w);
    // The frame steps stand on the bar at its right end, outside the bar's
    // own row of controls, so the design's controls keep their places and order.
    btFrameBack =
        makeToolButton(ToolBar, "btFrameBack", style()->standardIcon(QStyle::SP_MediaSeekBackward),
                       tr("コマ戻し (,)"));
    // The key in the tooltip is the shortcut of PopupFrameForward, as the comma is that of
    // PopupFrameBack; change them together.
    btFrameForward =
        makeToolButton(ToolBar, "btFrameForward",
                       style()->standardIcon(QStyle::SP_MediaSeekForward), tr("コマ送り (.)"));
}

// The bottom-aligned bars span the client width and stack from the bottom edge up.
void TFormVantor::layoutBottomBars()
{
    // The size is read afresh on each call, so the method has to run again whenever ClientArea
    // changes size.
    const int width = ClientArea->width();
    int bottom = ClientArea->height();
    const std::pair<QWidget *, int> stack[] = {{log, kLogHeight},
                                               {StatusBar, kStatusBarHeight},
                                               {ToolBar, kToolBarHeight},
                                               {TrackBar, kTrackBarHeight}};
    for (const auto &[widget, height] : stack) {
        // Subtracting first turns the lower edge into the top of this bar. With a client height of
        // 615 the log begins at 562, the status bar at 543, the tool bar at 514 and the track bar
        // at 489, just where the capture panel ends.
        bottom -= height;
        widget->setGeometry(0, bottom, width, height);
    }
    const QSize step(kToolBarHeight - 4, kToolBarHeight - 4);
    // The coordinates are those of the tool bar, which spans the whole client width. With a width
    // of 869 the 25-pixel buttons begin at 842 and 815, leaving 2 pixels between them and at the
    // right edge.
    btFrameForward->setGeometry(QRect(QPoint(width - step.width() - 2, 2), step));
    btFrameBack->setGeometry(QRect(QPoint(width - 2 * step.width() - 4, 2), step));
}

void TFormVantor::buildMenus()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    setMenuBar(MainMenu);

    FileMenu = Named(MainMenu->addMenu(tr("&File")), "FileMenu");
    OpenMenu = addItem(FileMenu, "OpenMenu", tr("&Open"));
    OpenURLMenu = addItem(FileMenu, "OpenURLMenu", tr("Open &URL"));
    Save1 = addItem(FileMenu, "Save1", tr("Save"));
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
    // The access key is the first f because O already belongs to the item above.
    DeinterlaceOff = addItem(DeinterlaceMenu, "DeinterlaceOff", tr("O&ff"));
    CaptureAsShown = addItem(SettingMenu, "CaptureAsShown", tr("&Capture as Shown"));

    TextMenu = Named(MainMenu->addMenu(tr("&Text")), "TextMenu");
    N3 = addItem(TextMenu, "N3", tr("文字入力"));

    HelpMenu = Named(MainMenu->addMenu(tr("&Help")), "HelpMenu");
    version3 = addItem(HelpMenu, "version3", tr("Version"));
    version4 = addItem(HelpMenu, "version4", tr("ホームページ"));

    buildPopupMenus();
}

void TFormVantor::buildPopupMenus()
{
    // This menu hangs on no menu bar. OpenSource hands it to the video window, once a source has
    // been rendered.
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
    PopupFrameBack->setShortcut(QKeySequence(Qt::Key_Comma));
    PopupFrameForward = addItem(PopupMenu, "PopupFrameForward", tr("Frame For&ward"));
    PopupFrameForward->setShortcut(QKeySequence(Qt::Key_Period));
    PopupGoTo = addItem(PopupMenu, "PopupGoTo", tr("&Go To..."));
    PopupGoTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    PopupCopyFrame = addItem(PopupMenu, "PopupCopyFrame", tr("&Copy Frame"));
    PopupCopyFrame->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    PopupCaptureEvery = addItem(PopupMenu, "PopupCaptureEvery", tr("Capture &Every..."));

    // setupThumbnails gives this menu to the capture panel and connects its two items to the
    // preview and the deletion of the selected capture.
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    N1 = addItem(PopupMenu1, "N1", tr("Preview"));
    N2 = addItem(PopupMenu1, "N2", tr("Delete"));
}

} // namespace app
