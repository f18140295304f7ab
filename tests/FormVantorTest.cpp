// The main window and the start-up: layout and names of the controls, menus,
// fonts, the order the windows are created in, the working folders, the web
// panel's start page, the Help menu and the preview window's scrolling.
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/MakerSite.h"
#include "imgpanel/ImgPanel.h"
#include "platform/media/TDSTrackBar.h"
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

using app::TAppForms;
using app::TFormVantor;

namespace
{

// Points drive C at a fresh temporary folder for one test.
class DriveC
{
public:
    // The member dir is built before this body runs, so its path is ready. A DriveC has to exist
    // before the window under test, because the window makes its working folders on this drive as
    // it is created.
    DriveC() { qputenv("VOSTREL_DRIVE_C", dir.path().toUtf8()); }
    ~DriveC() { qunsetenv("VOSTREL_DRIVE_C"); }
    QString path(const QString &relative) const { return dir.filePath(relative); }

private:
    QTemporaryDir dir;
};

// The drive member is set up before a test's body and removed after it, so windows that are local
// to the body live entirely within its lifetime.
class FormVantorTest : public ::testing::Test
{
protected:
    // The list of error boxes is shared by the tests of the program. Emptying it lets a test read
    // an empty list as its own result.
    void SetUp() override { testsupport::errorBoxes().clear(); }
    DriveC drive;
};

// One row of the layout table: the object name to look up and the expected rectangle, given as
// left, top, width and height inside ClientArea.
struct Placed {
    const char *name;
    QRect bounds;
};

TEST_F(FormVantorTest, ControlsSitAtTheirDesignPositions)
{
    TFormVantor form;
    // Some of the rectangles overlap on purpose of the design. BitBtn1 ends at 345 across and 249
    // down, inside the 349 by 257 video, and the title buttons are 22 high but only 21 apart, so
    // neighbours share one row of pixels.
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
    for (const Placed &p : table) {
        // The lookup goes by object name, so renaming a control's object fails here even if its
        // member keeps its name. The ASSERT stops the test before a null pointer is used.
        auto *w = form.ClientArea->findChild<QWidget *>(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->parentWidget(), form.ClientArea) << p.name;
        EXPECT_EQ(w->geometry(), p.bounds) << p.name;
    }
    EXPECT_EQ(form.Labfilename->pos(), QPoint(13, 403));
    EXPECT_EQ(form.Labfilename->text(), QStringLiteral("FileName"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vostrel "));
    EXPECT_EQ(form.frameGeometry(), QRect(17, 49, 891, 673)); // offscreen: no frame

    // Hidden helpers of the contact sheet; the web panel lies over the side image.
    EXPECT_TRUE(form.ListBox2->isHidden());
    EXPECT_TRUE(form.Image1->isHidden());
    // Qt keeps a widget's children in stacking order, the last one on top. A larger index
    // therefore means that the control is drawn over the other and gets the mouse first.
    const QObjectList &z = form.ClientArea->children();
    EXPECT_GT(z.indexOf(form.WebBrowser), z.indexOf(form.Image2));
    EXPECT_GT(z.indexOf(form.WebBrowser), z.indexOf(form.Bevel1));
    EXPECT_GT(z.indexOf(form.BitBtn1), z.indexOf(form.VideoWindow));
    EXPECT_TRUE(form.Image2->Stretch());
    EXPECT_TRUE(form.SnapShot->HasPicture());
    EXPECT_EQ(form.SnapShot->Picture().size(), QSize(349, 256));
}

TEST_F(FormVantorTest, ButtonCaptionsAndFontsRenderWithJapaneseGlyphs)
{
    TFormVantor form;
    const std::pair<QPushButton *, QString> buttons[] = {
        {form.BitBtn1, QStringLiteral("キャプチャー")},
        {form.BitBtn2, QStringLiteral("DVD読込")},
        {form.BitBtn4, QStringLiteral("キャプチャーDEL")},
        {form.BitBtn5, QStringLiteral("一覧作成")}};
    // QFont::family gives the name that was asked for, not the face in use, so the designed name
    // can be checked on a machine that lacks that font. The glyph test below looks at the face
    // really used.
    for (const auto &[button, caption] : buttons) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(button->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        EXPECT_EQ(button->font().pixelSize(), 13);
        // The designed face is mapped to an installed face with Japanese glyphs.
        EXPECT_TRUE(QFontMetrics(button->font()).inFontUcs4(U'読'));
    }
    EXPECT_EQ(form.font().family(), QStringLiteral("MS UI Gothic"));
    EXPECT_EQ(form.font().pixelSize(), 11);
    // QFontInfo reports the face Qt settled on. The form asks for MS UI Gothic and has to end up
    // with an installed IPA face.
    EXPECT_TRUE(QFontInfo(form.font()).family().startsWith(QStringLiteral("IPA")))
        << QFontInfo(form.font()).family().toStdString();
}

TEST_F(FormVantorTest, BottomBarsStackFromTheBottomEdge)
{
    TFormVantor form;
    form.resize(891, 673);
    // Pending layout events are handled first, so that the heights read below belong to the new
    // size.
    QCoreApplication::processEvents();
    const int h = form.ClientArea->height();
    const int w = form.ClientArea->width();
    // Each offset adds the bar's own height to those beneath it: 53 for the log, 53 + 19 = 72 for
    // the status bar, 72 + 29 = 101 for the tool bar and 101 + 25 = 126 for the track bar.
    // Changing one height moves every bar above it.
    EXPECT_EQ(form.log->geometry(), QRect(0, h - 53, w, 53));
    EXPECT_EQ(form.StatusBar->geometry(), QRect(0, h - 72, w, 19));
    EXPECT_EQ(form.ToolBar->geometry(), QRect(0, h - 101, w, 29));
    EXPECT_EQ(form.TrackBar->geometry(), QRect(0, h - 126, w, 25));
    // Taller window: the bars follow the bottom edge.
    form.resize(891, 773);
    QCoreApplication::processEvents();
    // QRect::bottom is top + height - 1, so a bar that touches the lower edge ends at the client
    // height less one.
    EXPECT_EQ(form.log->geometry().bottom(), form.ClientArea->height() - 1);
}

TEST_F(FormVantorTest, ToolBarHoldsItsControlsLeftToRight)
{
    TFormVantor form;
    // The names are read through the tool bar's actions, whose order is the order on the bar. The
    // two frame-step buttons are children of the bar without being among its actions, so they are
    // missing from this list and are checked by position further down.
    const QStringList expected{"btPlay",       "btPause",     "btStop",     "ToolButton1",
                               "btFullScreen", "ToolButton2", "SoundLevel", "Label1"};
    QStringList names;
    for (QAction *action : form.ToolBar->actions())
        names << form.ToolBar->widgetForAction(action)->objectName();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(form.ToolButton1->width(), 8);
    EXPECT_EQ(form.SoundLevel->size(), QSize(60, 22));
    EXPECT_EQ(form.SoundLevel->minimum(), 0);
    EXPECT_EQ(form.SoundLevel->maximum(), 10000);
    EXPECT_EQ(form.SoundLevel->tickInterval(), 1000);
    EXPECT_EQ(form.SoundLevel->value(), 0);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Status"));
    EXPECT_TRUE(form.btFullScreen->isCheckable());
    EXPECT_EQ(form.ImageList.size(), 10);
    // The frame steps at the bar's right end, clear of its controls.
    form.resize(891, 673);
    // The bar's final width is needed to place the frame-step buttons, so the window is given the
    // design's size and shown before their positions are compared.
    form.show();
    EXPECT_EQ(form.btFrameBack->parentWidget(), form.ToolBar);
    EXPECT_GT(form.btFrameBack->geometry().left(), form.Label1->geometry().right());
    EXPECT_LT(form.btFrameBack->geometry().right(), form.btFrameForward->geometry().left());
    EXPECT_LE(form.btFrameForward->geometry().right(), form.ToolBar->width());
}

// The icon-only controls say what they do when the pointer rests on them, in
// the window's language.
TEST_F(FormVantorTest, IconButtonsHaveJapaneseTooltips)
{
    TFormVantor form;
    const std::pair<QWidget *, QString> tips[] = {
        {form.btPlay, QStringLiteral("再生")},
        {form.btPause, QStringLiteral("一時停止")},
        {form.btStop, QStringLiteral("停止")},
        {form.btFullScreen, QStringLiteral("全画面表示")},
        {form.ToolButton2, QStringLiteral("スナップショット")},
        {form.SoundLevel, QStringLiteral("音量")},
    };
    for (const auto &[widget, tip] : tips)
        EXPECT_EQ(widget->toolTip(), tip) << qPrintable(widget->objectName());
}

// Shrinking stops at the design's size, where every control still shows.
TEST_F(FormVantorTest, TheDesignSizeIsTheSmallest)
{
    TFormVantor form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Qt holds resize to the window's minimum size, so asking for 400 by 300 must give the
    // design's 891 by 673. The frame size equals the window size here because the offscreen
    // platform draws no frame.
    form.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().size(), QSize(891, 673));
    // The bottom bars stay below the thumbnails and the buttons beside them.
    EXPECT_GE(form.TrackBar->geometry().top(), form.ImgPanel1->geometry().bottom());
    EXPECT_GE(form.TrackBar->geometry().top(), form.BitBtn5->geometry().bottom());
    form.resize(1000, 800);
    EXPECT_EQ(form.size(), QSize(1000, 800));
    // One pixel under the minimum in both directions tests the exact limit, after the larger size
    // above has shown that growing is not held back.
    form.resize(form.minimumSize() - QSize(1, 1));
    EXPECT_EQ(form.frameGeometry().size(), QSize(891, 673));
}

// Gives the captions in menu order. A separator has an empty text, which accounts for the ""
// entries in the expected lists, and a submenu appears under its own title, as with
// "&Deinterlace".
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

TEST_F(FormVantorTest, MenusCarryTheirItemsInOrder)
{
    TFormVantor form;
    QStringList titles;
    // A menu bar lists its menus as actions too, so the titles are read in the same way as the
    // items.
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
    EXPECT_EQ(itemTexts(form.PopupMenu1), QStringList({"Preview", "Delete"}));
    // The actions must also be found by object name, and the name has to lead to the same object
    // as the member.
    EXPECT_EQ(form.findChild<QAction *>(QStringLiteral("Save1")), form.Save1);
    EXPECT_EQ(form.findChild<QAction *>(QStringLiteral("N3")), form.N3);
}

TEST_F(FormVantorTest, TitleButtonsKeepTheLastPressedDown)
{
    TFormVantor form;
    form.show();
    for (QToolButton *b : form.SpeedButtons)
        EXPECT_FALSE(b->isChecked());
    QTest::mouseClick(form.SpeedButton0, Qt::LeftButton);
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(form.SpeedButton0->isChecked());
    EXPECT_TRUE(form.SpeedButton3->isChecked());
    // A second click on the button that is already down must not release it. After the first click
    // one button stays pressed, and another press only moves the choice.
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_TRUE(form.SpeedButton3->isChecked());
}

TEST_F(FormVantorTest, FormCreateMakesTheWorkingFoldersAndReportsNothing)
{
    // Without this check a folder left on the drive would let the test pass even if the window
    // made nothing.
    ASSERT_FALSE(QFileInfo::exists(drive.path("qelm")));
    {
        TFormVantor first;
        EXPECT_TRUE(QFileInfo(drive.path("qelm")).isDir());
        EXPECT_TRUE(QFileInfo(drive.path("qelm/dvdtmp")).isDir());
    }
    // The marker file shows that a later start keeps the contents of dvdtmp instead of making the
    // folder afresh.
    testsupport::writeFile(drive.path("qelm/dvdtmp/keep.bmp"), "x");
    TFormVantor second; // both folders present
    EXPECT_TRUE(QFileInfo::exists(drive.path("qelm/dvdtmp/keep.bmp")));
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(FormVantorTest, FormCreateIgnoresAFolderThatCannotBeMade)
{
    // A plain file named qelm blocks the folder of that name, so making it must fail. The window
    // still has to be created, without an error box.
    testsupport::writeFile(drive.path("qelm"), "a file where the folder belongs");
    TFormVantor form;
    EXPECT_FALSE(QFileInfo(drive.path("qelm")).isDir());
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(FormVantorTest, WindowsAreCreatedInStartOrderAllHidden)
{
    QStringList order;
    bool foldersBeforeCompanions = false;
    // The callback is handed every window as it is created. The name is added before the size is
    // compared, so a size of 1 means the main window, and the folders must exist at that moment,
    // before any companion is built.
    TAppForms forms([&](QWidget *window) {
        order << window->objectName();
        if (order.size() == 1)
            foldersBeforeCompanions = QFileInfo(drive.path("qelm/dvdtmp")).isDir();
    });
    EXPECT_EQ(order, QStringList({"FormVantor", "capviw", "TxtForm", "Versionform", "driveform"}));
    EXPECT_TRUE(foldersBeforeCompanions);
    // The casts give the list one element type, which the braces need because the windows are of
    // different classes.
    for (QWidget *w :
         {static_cast<QWidget *>(forms.FormVantor.get()),
          static_cast<QWidget *>(forms.capviw.get()), static_cast<QWidget *>(forms.TxtForm.get()),
          static_cast<QWidget *>(forms.Versionform.get()),
          static_cast<QWidget *>(forms.driveform.get())})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The main window must point to the very windows that TAppForms holds, not to others of the
    // same class. The menu items that show a companion rely on these pointers.
    const TFormVantor::TCompanions &c = forms.FormVantor->Companions();
    EXPECT_EQ(c.capviw, forms.capviw.get());
    EXPECT_EQ(c.TxtForm, forms.TxtForm.get());
    EXPECT_EQ(c.Versionform, forms.Versionform.get());
    EXPECT_EQ(c.driveform, forms.driveform.get());
    // Qt counts windows with this attribute when it decides whether the last one has closed. A
    // preview or logo window left open must not keep the program running after the main window is
    // closed.
    EXPECT_TRUE(forms.FormVantor->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(forms.capviw->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(forms.TxtForm->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(FormVantorTest, FirstShowingLoadsTheBundledStartPage)
{
    TFormVantor form;
    // The panel is still blank after construction, so it is the showing that loads the page, not
    // the constructor.
    EXPECT_TRUE(form.WebBrowser->toPlainText().isEmpty());
    form.show();
    EXPECT_EQ(form.WebBrowser->source(), QUrl(QString::fromLatin1(app::kStartPage)));
    EXPECT_TRUE(form.WebBrowser->toPlainText().contains(QStringLiteral("OrlithTools")));
}

// Receives the address QDesktopServices would hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, "open". That is why the class needs Q_OBJECT
    // and why the moc file is included in this source; renaming the slot means changing the string
    // in setUrlHandler as well.
    void open(const QUrl &url) { urls << url; }
};

TEST_F(FormVantorTest, HelpMenuShowsAboutBoxAndOpensTheMakersPage)
{
    // The whole set of windows is needed here, since the menu items show the about box and the
    // logo dialog, which are companions of the main window.
    TAppForms forms;
    TFormVantor &form = *forms.FormVantor;
    form.version3->trigger();
    EXPECT_TRUE(forms.Versionform->isVisible());
    QTest::mouseClick(forms.Versionform->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(forms.Versionform->isVisible());

    UrlCatcher catcher;
    // The handler takes over https addresses alone, so the maker's page must use that scheme to be
    // caught instead of opening a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    form.version4->trigger();
    // The handler is taken out before the ASSERT, which leaves the test at once when it fails. The
    // catcher is a local object, and the handler is global to the process.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first().toString(), QString::fromLatin1(app::kMakerPage));

    form.N3->trigger();
    EXPECT_TRUE(forms.TxtForm->isVisible());
}

TEST_F(FormVantorTest, ExitClosesTheMainWindow)
{
    // The main window stands alone here, so leaving through the menu has to work without
    // companions.
    TFormVantor form;
    form.show();
    form.ExitMenu->trigger();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormVantorTest, PreviewScrollsOnlyWhenThePictureIsLargerThanTheWindow)
{
    app::Tcapviw capviw;
    EXPECT_EQ(capviw.windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(capviw.frameGeometry(), QRect(110, 45, 628, 640));
    capviw.show();
    // The picture is made far taller than the window, 1125 against 640, so the vertical bar has to
    // appear.
    capviw.Image1->resize(600, 1125);
    QCoreApplication::processEvents();
    EXPECT_TRUE(capviw.ScrollBox->verticalScrollBar()->isVisible());
    // A scroll bar's range is the picture's height less the visible height. The visible part
    // cannot be taller than the 640 of the window, so the range is at least 1125 - 640 = 485, and
    // more where the window gives up some of its height.
    EXPECT_GE(capviw.ScrollBox->verticalScrollBar()->maximum(), 1125 - 640);
    EXPECT_EQ(capviw.Image1->pos(), QPoint(0, 0));

    // The same window then gets a picture that fits, so bars that were showing have to go away
    // again.
    capviw.Image1->resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(capviw.ScrollBox->verticalScrollBar()->isVisible());
    EXPECT_FALSE(capviw.ScrollBox->horizontalScrollBar()->isVisible());
}

} // namespace

#include "FormVantorTest.moc"

TEST_F(FormVantorTest, TheCaptureButtonStaysOverTheVideoAfterFullScreen)
{
    TFormVantor form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The point is in ClientArea coordinates, about (292, 236), and lies inside both the button
    // and the video. Which of the two is found there depends on the stacking order alone.
    const QPoint centre = form.BitBtn1->geometry().center();
    ASSERT_EQ(form.ClientArea->childAt(centre), form.BitBtn1);
    // A Qt widget that is given back to its parent lands on top of its siblings. Returning from
    // full screen must therefore leave the button above the video again, as well as restore the
    // parent.
    form.VideoWindow->SetFullScreen(true);
    form.VideoWindow->SetFullScreen(false);
    EXPECT_EQ(form.VideoWindow->parentWidget(), form.ClientArea);
    EXPECT_EQ(form.ClientArea->childAt(centre), form.BitBtn1);
    int clicks = 0;
    QObject::connect(form.BitBtn1, &QPushButton::clicked, [&] { ++clicks; });
    // The click goes to whatever lies on top at that point, not straight to the button. If the
    // video covered it, the count would stay at 0.
    QTest::mouseClick(form.ClientArea->childAt(centre), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormVantorTest, TabGoesThroughTheControlsInVisualOrder)
{
    TFormVantor form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The order runs down the left column, on through the thumbnails and the web panel, and then
    // through the bars from the track bar to the log.
    const QStringList expected = {"BitBtn1",        "SpeedButton0", "SpeedButton1", "SpeedButton2",
                                  "SpeedButton3",   "SpeedButton4", "SpeedButton5", "BitBtn2",
                                  "BitBtn4",        "BitBtn5",      "ImgPanel1",    "WebBrowser",
                                  "TrackBar",       "btPlay",       "btPause",      "btStop",
                                  "btFullScreen",   "ToolButton2",  "SoundLevel",   "btFrameBack",
                                  "btFrameForward", "log"};
    // The controls Tab stops at, from the capture button on.
    QStringList chain;
    // Qt's focus chain is a ring, so the walk may begin at any control. The do loop lets the
    // capture button be listed before it is compared with itself as the end mark; the length check
    // ends the walk after 22 names at the latest.
    QWidget *w = form.BitBtn1;
    do {
        // The ring also holds widgets that Tab passes over, so they are filtered out: those
        // without Tab focus, hidden or disabled ones, and those that hand their focus to a proxy.
        // The window has to be shown first, or isVisible would reject every control.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy())
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.BitBtn1 && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}
