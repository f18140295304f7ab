// The main window and the start-up: layout and names of the controls, menus,
// fonts, the order the windows are created in, the working folders, the web
// panel's start page, the Help menu and the preview window's scrolling.
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/MakerSite.h"
#include "imgpanel/ImgPanel.h"
#include "platform/media/SeekBar.h"
#include "platform/media/TVideoWindow.h"
#include "platform/widgets/Image.h"

#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using app::MainWindow;
using app::TAppForms;

namespace
{

// Points drive C at a fresh temporary folder for one test.
class DriveC
{
public:
    // The folder member already exists when this body runs, so its path is valid here. A window
    // has to be created after this, because its constructor makes the working folders on whatever
    // drive C the variable names at that moment.
    DriveC() { qputenv("VOSTREL_DRIVE_C", dir.path().toUtf8()); }
    ~DriveC() { qunsetenv("VOSTREL_DRIVE_C"); }
    // Only joins the names; nothing is created or checked on disk.
    QString path(const QString &relative) const { return dir.filePath(relative); }

private:
    // Made before the constructor's body and deleted after the destructor's, so the variable never
    // names a folder that has already gone.
    QTemporaryDir dir;
};

// googletest builds a new fixture for each test, so each starts with an empty drive C. The windows
// are locals of the test bodies and are destroyed before `drive`, while the variable is still set.
class MainWindowTest : public ::testing::Test
{
protected:
    // The list of error boxes outlives a single test. Without this, a message from an earlier test
    // would fail the checks that nothing was reported.
    void SetUp() override { testsupport::errorBoxes().clear(); }
    DriveC drive;
};

// One row of the layout table: a control's object name and its place in the client area's
// coordinates.
struct Placed {
    const char *name;
    QRect bounds;
};

TEST_F(MainWindowTest, ControlsSitAtTheirDesignPositions)
{
    MainWindow form;
    // Each rectangle is x, y, width, height. Some overlap on purpose: BitBtn1 covers x 240 to 344
    // and y 224 to 248, which lies inside the 349 x 257 VideoWindow, so the stacking order checked
    // further down decides which of the two is seen and clicked.
    const Placed table[] = {
        {"VideoWindow", {0, 0, 349, 257}},    {"SnapShot", {358, 0, 349, 257}},
        {"BitBtn1", {240, 224, 105, 25}},     {"SpeedButton0", {8, 265, 113, 22}},
        {"SpeedButton1", {8, 286, 113, 22}},  {"SpeedButton2", {8, 307, 113, 22}},
        {"SpeedButton3", {8, 328, 113, 22}},  {"SpeedButton4", {8, 349, 113, 22}},
        {"SpeedButton5", {8, 370, 113, 22}},  {"BitBtn2", {8, 416, 113, 25}},
        {"BitBtn4", {8, 440, 113, 25}},       {"BitBtn5", {8, 464, 113, 25}},
        {"ImgPanel1", {128, 264, 577, 225}},  {"ListBox2", {192, 488, 17, 9}},
        {"Image1", {-1264, 488, 1440, 2700}}, {"Bevel1", {712, 0, 134, 489}},
        {"Image2", {716, 1, 127, 244}},       {"WebBrowser", {711, 0, 158, 490}},
    };
    // findChild() searches all levels, so the parent is checked as well: geometry() is relative to
    // the parent, and the numbers mean nothing for a control nested deeper.
    for (const Placed &p : table) {
        auto *w = form.ClientArea->findChild<QWidget *>(QString::fromLatin1(p.name));
        // A missing control has to end the test here, since the next checks use the pointer.
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->parentWidget(), form.ClientArea) << p.name;
        EXPECT_EQ(w->geometry(), p.bounds) << p.name;
    }
    EXPECT_EQ(form.FileNameLabel->pos(), QPoint(13, 403));
    EXPECT_EQ(form.FileNameLabel->text(), QStringLiteral("FileName"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vostrel "));
    EXPECT_EQ(form.frameGeometry(), QRect(17, 49, 891, 673)); // offscreen: no frame

    // Hidden helpers of the contact sheet; the web panel lies over the side image.
    EXPECT_TRUE(form.SheetNameList->isHidden());
    EXPECT_TRUE(form.SheetWorkPicture->isHidden());
    // Among sibling widgets, children() runs from the bottom of the stack to the top, and raising
    // a widget moves it to the end. A higher index therefore means drawn above.
    const QObjectList &z = form.ClientArea->children();
    EXPECT_GT(z.indexOf(form.WebBrowser), z.indexOf(form.SheetPicture));
    EXPECT_GT(z.indexOf(form.WebBrowser), z.indexOf(form.SheetBevel));
    EXPECT_GT(z.indexOf(form.CaptureButton), z.indexOf(form.VideoWindow));
    EXPECT_TRUE(form.SheetPicture->Stretch());
    EXPECT_TRUE(form.SnapShot->HasPicture());
    // The picture is one row shorter than the 257-pixel control that shows it.
    EXPECT_EQ(form.SnapShot->Picture().size(), QSize(349, 256));
}

TEST_F(MainWindowTest, ButtonCaptionsAndFontsRenderWithJapaneseGlyphs)
{
    MainWindow form;
    const std::pair<QPushButton *, QString> buttons[] = {
        {form.CaptureButton, QStringLiteral("キャプチャー")},
        {form.LoadDvdTitlesButton, QStringLiteral("DVD読込")},
        {form.DeleteCapturesButton, QStringLiteral("キャプチャーDEL")},
        {form.MakeSheetButton, QStringLiteral("一覧作成")}};
    for (const auto &[button, caption] : buttons) {
        EXPECT_EQ(button->text(), caption);
        // family() gives back the name that was asked for, whether or not such a font is
        // installed. Only the glyph check below tells something about the face really used.
        EXPECT_EQ(button->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        EXPECT_EQ(button->font().pixelSize(), 13);
        // The designed face is mapped to an installed face with Japanese glyphs.
        EXPECT_TRUE(QFontMetrics(button->font()).inFontUcs4(U'読'));
    }
    EXPECT_EQ(form.font().family(), QStringLiteral("MS UI Gothic"));
    EXPECT_EQ(form.font().pixelSize(), 11);
    // QFontInfo reports the face that was matched, unlike font().family() above, so this passes
    // only on a machine where the substitute, a face whose name starts with IPA, is installed.
    EXPECT_TRUE(QFontInfo(form.font()).family().startsWith(QStringLiteral("IPA")))
        << QFontInfo(form.font()).family().toStdString();
}

TEST_F(MainWindowTest, BottomBarsStackFromTheBottomEdge)
{
    MainWindow form;
    form.resize(891, 673);
    // Lets posted events be handled before the sizes are read.
    QCoreApplication::processEvents();
    const int h = form.ClientArea->height();
    const int w = form.ClientArea->width();
    // The offsets add up from the bottom: the log takes 53 pixels, the status bar 19 more (72),
    // the tool bar 29 (101) and the seek bar 25 (126). Changing one height moves every bar above
    // it.
    EXPECT_EQ(form.log->geometry(), QRect(0, h - 53, w, 53));
    EXPECT_EQ(form.StatusBar->geometry(), QRect(0, h - 72, w, 19));
    EXPECT_EQ(form.ToolBar->geometry(), QRect(0, h - 101, w, 29));
    EXPECT_EQ(form.TrackBar->geometry(), QRect(0, h - 126, w, 25));
    // Taller window: the bars follow the bottom edge.
    form.resize(891, 773);
    QCoreApplication::processEvents();
    // QRect::bottom() is top + height - 1, hence the 1 taken off the client height.
    EXPECT_EQ(form.log->geometry().bottom(), form.ClientArea->height() - 1);
}

TEST_F(MainWindowTest, ToolBarHoldsItsControlsLeftToRight)
{
    MainWindow form;
    // Object names in the order of the tool bar's actions, which is the order they are laid out
    // in. The frame step buttons are not among them.
    const QStringList expected{"btPlay",       "btPause",     "btStop",     "ToolButton1",
                               "btFullScreen", "ToolButton2", "SoundLevel", "Label1"};
    QStringList names;
    for (QAction *action : form.ToolBar->actions())
        names << form.ToolBar->widgetForAction(action)->objectName();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(form.ToolBarGap->width(), 8);
    EXPECT_EQ(form.SoundLevel->size(), QSize(60, 22));
    EXPECT_EQ(form.SoundLevel->minimum(), 0);
    EXPECT_EQ(form.SoundLevel->maximum(), 10000);
    EXPECT_EQ(form.SoundLevel->tickInterval(), 1000);
    EXPECT_EQ(form.SoundLevel->value(), 0);
    EXPECT_EQ(form.CaptureCountLabel->text(), QStringLiteral("Status"));
    EXPECT_TRUE(form.btFullScreen->isCheckable());
    EXPECT_EQ(form.ImageList.size(), 10);
    // The frame steps at the bar's right end, clear of its controls.
    form.resize(891, 673);
    // Shown so that the tool bar lays out its controls; the positions compared below are not
    // settled before that.
    form.show();
    // A child of the tool bar although it has no action in it: the bar's own layout does not place
    // the button, so the checks below make sure it does not cover the last label or its neighbour.
    EXPECT_EQ(form.btFrameBack->parentWidget(), form.ToolBar);
    EXPECT_GT(form.btFrameBack->geometry().left(), form.CaptureCountLabel->geometry().right());
    EXPECT_LT(form.btFrameBack->geometry().right(), form.btFrameForward->geometry().left());
    EXPECT_LE(form.btFrameForward->geometry().right(), form.ToolBar->width());
}

// The icon-only controls say what they do when the pointer rests on them, in
// the window's language.
TEST_F(MainWindowTest, IconButtonsHaveJapaneseTooltips)
{
    MainWindow form;
    const std::pair<QWidget *, QString> tips[] = {
        {form.btPlay, QStringLiteral("再生")},
        {form.btPause, QStringLiteral("一時停止")},
        {form.btStop, QStringLiteral("停止")},
        {form.btFullScreen, QStringLiteral("全画面表示")},
        {form.SnapshotButton, QStringLiteral("スナップショット")},
        {form.SoundLevel, QStringLiteral("音量")},
    };
    for (const auto &[widget, tip] : tips)
        EXPECT_EQ(widget->toolTip(), tip) << qPrintable(widget->objectName());
}

// Shrinking stops at the design's size, where every control still shows.
TEST_F(MainWindowTest, TheDesignSizeIsTheSmallest)
{
    MainWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Far below the minimum in both directions; the window has to settle at the design's size
    // instead.
    form.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().size(), QSize(891, 673));
    // The bottom bars stay below the thumbnails and the buttons beside them.
    EXPECT_GE(form.TrackBar->geometry().top(), form.CapturePanel->geometry().bottom());
    EXPECT_GE(form.TrackBar->geometry().top(), form.MakeSheetButton->geometry().bottom());
    // Growing is not held back, so the limit is a minimum and not a fixed size.
    form.resize(1000, 800);
    EXPECT_EQ(form.size(), QSize(1000, 800));
    // The nearest size that is too small, one pixel under the minimum each way, is refused just
    // like the 400 x 300 above.
    form.resize(form.minimumSize() - QSize(1, 1));
    EXPECT_EQ(form.frameGeometry().size(), QSize(891, 673));
}

// The texts of a menu's entries in order. A separator is an action without text and shows up as an
// empty string, which is what the "" in the expected lists stands for; a submenu shows up under
// its title.
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

TEST_F(MainWindowTest, MenusCarryTheirItemsInOrder)
{
    MainWindow form;
    QStringList titles;
    for (const QAction *action : form.MainMenu->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Setting", "&Text", "&Help"}));
    EXPECT_EQ(itemTexts(form.FileMenu), QStringList({"&Open", "Open &URL", "Save", "&Exit"}));
    // The design's four items, then how stills are taken.
    EXPECT_EQ(itemTexts(form.SettingMenu),
              QStringList({"ドライブ設定", "D:ドライブ", "E:ドライブ", "F:ドライブ", "",
                           "&Deinterlace", "&Capture as Shown"}));
    EXPECT_EQ(itemTexts(form.DeinterlaceMenu), QStringList({"&Auto", "&On", "O&ff"}));
    EXPECT_TRUE(form.DeinterlaceAuto->isChecked());
    EXPECT_FALSE(form.CaptureAsShown->isChecked());
    EXPECT_EQ(itemTexts(form.TextMenu), QStringList({"文字入力"}));
    EXPECT_EQ(itemTexts(form.HelpMenu), QStringList({"Version", "ホームページ"}));
    // The design's four items, then the exact stills'.
    EXPECT_EQ(itemTexts(form.PopupMenu),
              QStringList({"&Play", "P&ause", "&Stop", "&FullScreen", "", "Frame &Back",
                           "Frame For&ward", "&Go To...", "&Copy Frame", "Capture &Every..."}));
    EXPECT_EQ(itemTexts(form.CaptureMenu), QStringList({"Preview", "Delete"}));
    // The object names must lead to the same actions as the members, so renaming one without the
    // other fails here.
    EXPECT_EQ(form.findChild<QAction *>(QStringLiteral("Save1")), form.SaveSheetMenu);
    EXPECT_EQ(form.findChild<QAction *>(QStringLiteral("N3")), form.LogoTextMenu);
}

TEST_F(MainWindowTest, TitleButtonsKeepTheLastPressedDown)
{
    MainWindow form;
    form.show();
    // None is down at the start, although after the first press there is always one.
    for (QToolButton *b : form.TitleButtons)
        EXPECT_FALSE(b->isChecked());
    QTest::mouseClick(form.TitleButtons[0], Qt::LeftButton);
    QTest::mouseClick(form.TitleButtons[3], Qt::LeftButton);
    EXPECT_FALSE(form.TitleButtons[0]->isChecked());
    EXPECT_TRUE(form.TitleButtons[3]->isChecked());
    // A checkable button on its own would come up again on a second press; here the pressed one
    // has to stay down.
    QTest::mouseClick(form.TitleButtons[3], Qt::LeftButton);
    EXPECT_TRUE(form.TitleButtons[3]->isChecked());
}

TEST_F(MainWindowTest, FormCreateMakesTheWorkingFoldersAndReportsNothing)
{
    // Without this the checks below could pass on a folder that was there before the window.
    ASSERT_FALSE(QFileInfo::exists(drive.path("qelm")));
    {
        MainWindow first;
        EXPECT_TRUE(QFileInfo(drive.path("qelm")).isDir());
        EXPECT_TRUE(QFileInfo(drive.path("qelm/dvdtmp")).isDir());
    }
    // A marker file: it survives only if the second start leaves an existing folder and its
    // contents alone.
    testsupport::writeFile(drive.path("qelm/dvdtmp/keep.bmp"), "x");
    MainWindow second; // both folders present
    EXPECT_TRUE(QFileInfo::exists(drive.path("qelm/dvdtmp/keep.bmp")));
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(MainWindowTest, FormCreateIgnoresAFolderThatCannotBeMade)
{
    // A plain file under the folder's name makes creating both qelm and qelm/dvdtmp fail.
    testsupport::writeFile(drive.path("qelm"), "a file where the folder belongs");
    MainWindow form;
    // The file has not been replaced by a folder.
    EXPECT_FALSE(QFileInfo(drive.path("qelm")).isDir());
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(MainWindowTest, WindowsAreCreatedInStartOrderAllHidden)
{
    QStringList order;
    bool foldersBeforeCompanions = false;
    // Called once for each window as it is created, while `forms` itself is still being
    // constructed, so the callback must not use `forms`. At the first call only the main window
    // exists, and the working folders must be there by then, before the other windows are built.
    TAppForms forms([&](QWidget *window) {
        order << window->objectName();
        if (order.size() == 1)
            foldersBeforeCompanions = QFileInfo(drive.path("qelm/dvdtmp")).isDir();
    });
    EXPECT_EQ(order, QStringList({"FormVantor", "capviw", "TxtForm", "Versionform", "driveform"}));
    EXPECT_TRUE(foldersBeforeCompanions);
    // The casts give the list one element type; the windows are of different classes.
    for (QWidget *w :
         {static_cast<QWidget *>(forms.Main.get()), static_cast<QWidget *>(forms.Preview.get()),
          static_cast<QWidget *>(forms.Logo.get()), static_cast<QWidget *>(forms.About.get()),
          static_cast<QWidget *>(forms.Drive.get())})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The main window must point at the very windows that `forms` holds, not at others of its own.
    const MainWindow::TCompanions &c = forms.Main->Companions();
    EXPECT_EQ(c.Preview, forms.Preview.get());
    EXPECT_EQ(c.Logo, forms.Logo.get());
    EXPECT_EQ(c.About, forms.About.get());
    EXPECT_EQ(c.Drive, forms.Drive.get());
    // Qt quits when the last visible window with this attribute is closed. As the preview and the
    // logo dialog lack it, leaving one of them open does not keep the program running after the
    // main window has closed.
    EXPECT_TRUE(forms.Main->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(forms.Preview->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(forms.Logo->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(MainWindowTest, FirstShowingLoadsTheBundledStartPage)
{
    MainWindow form;
    // The constructor loads no page; that waits for the first show(), and is done by the time
    // show() returns, as no events are processed in between.
    EXPECT_TRUE(form.WebBrowser->toPlainText().isEmpty());
    form.show();
    EXPECT_EQ(form.WebBrowser->source(), QUrl(QString::fromLatin1(app::kStartPage)));
    // The page's own text proves that it was read, not just that its address was set.
    EXPECT_TRUE(form.WebBrowser->toPlainText().contains(QStringLiteral("OrlithTools")));
}

// Receives the address QDesktopServices would hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name, "open", through Qt's meta-object system. The slot's name must match the
    // string given to setUrlHandler(), and the class needs Q_OBJECT and the moc file included
    // after it.
    void open(const QUrl &url) { urls << url; }
};

TEST_F(MainWindowTest, HelpMenuShowsAboutBoxAndOpensTheMakersPage)
{
    TAppForms forms;
    MainWindow &form = *forms.Main;
    form.AboutMenu->trigger();
    // trigger() has returned with the box still open, so the box does not block its caller; the
    // click on OK below could not be sent otherwise.
    EXPECT_TRUE(forms.About->isVisible());
    QTest::mouseClick(forms.About->OkButton, Qt::LeftButton);
    EXPECT_FALSE(forms.About->isVisible());

    UrlCatcher catcher;
    // Takes over https addresses only, and keeps the test from starting a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    form.HomePageMenu->trigger();
    // Removed before the ASSERT, which may leave the test early, and while `catcher` is still
    // alive.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first().toString(), QString::fromLatin1(app::kMakerPage));

    form.LogoTextMenu->trigger();
    EXPECT_TRUE(forms.Logo->isVisible());
}

TEST_F(MainWindowTest, ExitClosesTheMainWindow)
{
    MainWindow form;
    form.show();
    // The window is a local and is read again below, so Exit has to close it without deleting it.
    form.ExitMenu->trigger();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindowTest, PreviewScrollsOnlyWhenThePictureIsLargerThanTheWindow)
{
    app::CapturePreviewWindow Preview;
    EXPECT_EQ(Preview.windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(Preview.frameGeometry(), QRect(110, 45, 628, 640));
    Preview.show();
    // Resizing the picture control is enough to drive the scrolling; no picture needs to be
    // loaded.
    Preview.Picture->resize(600, 1125);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Preview.ScrollBox->verticalScrollBar()->isVisible());
    // The visible part is at most 640 high, the height of the window, so at least 1125 - 640 = 485
    // rows must be reachable by scrolling. A horizontal bar or a margin only makes the range
    // longer.
    EXPECT_GE(Preview.ScrollBox->verticalScrollBar()->maximum(), 1125 - 640);
    EXPECT_EQ(Preview.Picture->pos(), QPoint(0, 0));

    Preview.Picture->resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Preview.ScrollBox->verticalScrollBar()->isVisible());
    EXPECT_FALSE(Preview.ScrollBox->horizontalScrollBar()->isVisible());
}

} // namespace

#include "MainWindowTest.moc"

// Full screen may take the video out of the client area and put it back, and a widget given a new
// parent goes on top of its siblings. The capture button would then be hidden under the video and
// get no clicks, unless the order is restored.
TEST_F(MainWindowTest, TheCaptureButtonStaysOverTheVideoAfterFullScreen)
{
    MainWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // In the client area's coordinates, which are also what childAt() expects.
    const QPoint centre = form.CaptureButton->geometry().center();
    // The button must be on top beforehand, or the same check after full screen would say nothing
    // about the switch.
    ASSERT_EQ(form.ClientArea->childAt(centre), form.CaptureButton);
    form.VideoWindow->SetFullScreen(true);
    form.VideoWindow->SetFullScreen(false);
    EXPECT_EQ(form.VideoWindow->parentWidget(), form.ClientArea);
    EXPECT_EQ(form.ClientArea->childAt(centre), form.CaptureButton);
    int clicks = 0;
    QObject::connect(form.CaptureButton, &QPushButton::clicked, [&] { ++clicks; });
    // Sent to whatever lies at that point rather than to the button directly, so it counts only if
    // a user's click there would reach the button.
    QTest::mouseClick(form.ClientArea->childAt(centre), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MainWindowTest, TabGoesThroughTheControlsInVisualOrder)
{
    MainWindow form;
    // Needed for the walk below, which skips controls that are not visible.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QStringList expected = {"BitBtn1",        "SpeedButton0", "SpeedButton1", "SpeedButton2",
                                  "SpeedButton3",   "SpeedButton4", "SpeedButton5", "BitBtn2",
                                  "BitBtn4",        "BitBtn5",      "ImgPanel1",    "WebBrowser",
                                  "TrackBar",       "btPlay",       "btPause",      "btStop",
                                  "btFullScreen",   "ToolButton2",  "SoundLevel",   "btFrameBack",
                                  "btFrameForward", "log"};
    // The controls Tab stops at, from the capture button on.
    QStringList chain;
    QWidget *w = form.CaptureButton;
    // The focus chain is a ring through all the window's widgets, including ones Tab passes over.
    // The walk ends when it is back at the capture button or has collected as many names as
    // expected, so controls after "log" are not compared.
    do {
        // Tab stops only at widgets that accept it and are visible and enabled. One with a focus
        // proxy hands the focus on, so it is not counted as a stop of its own.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy())
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.CaptureButton && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}
