// The capture thumbnails on the main window: the panel pointed at the capture
// folder, the count line, delete one and delete all, the preview, the double
// click and the mouse wheel.
#include "MenuCloser.h"
#include "PanelTestSupport.h"
#include "ShellUiTestSupport.h"
#include "app/AppForms.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/ImgPopupMenu.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shellui/ShellClipboard.h"
#include "platform/widgets/Image.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <optional>

using app::TAppForms;
using namespace testsupport;

namespace
{

class ThumbnailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.isValid());
        qputenv("VOSTREL_DRIVE_C", drive.path().toUtf8());
        captures = drive.filePath("qelm/dvdtmp");
        beeps() = 0;
        previousLauncher = platform::TShellLauncher::SetLauncher([this](const QUrl &url) {
            launched << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        forms.reset();
        platform::TShellLauncher::SetLauncher(previousLauncher);
        qunsetenv("VOSTREL_DRIVE_C");
    }

    // Creates the windows and shows the main one (its first showing points
    // the panel at the capture folder).
    void Start()
    {
        forms.emplace();
        forms->Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(forms->Main.get()));
    }
    app::MainWindow &Form() { return *forms->Main; }
    imgpanel::TImgPanel &Panel() { return *Form().CapturePanel; }
    QString CountLine() const { return forms->Main->CaptureCountLabel->text(); }
    static QString CountOf(int n)
    {
        return QStringLiteral("上記キャプチャーは、%1 個あります。").arg(n);
    }
    QString Capture(int i) const
    {
        return captures + QStringLiteral("/111111%1.bmp").arg(261215100000 + i);
    }
    void MakeCaptures(int n, int w = 72, int h = 48)
    {
        for (int i = 0; i < n; ++i)
            writeBmp(Capture(i), w, h, QColor::fromHsv(i * 40 % 360, 200, 200));
    }
    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(10, 10), Panel().Client()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Panel().Client(), &event);
    }

    QTemporaryDir drive;
    QString captures;
    std::optional<TAppForms> forms;
    QStringList launched;
    platform::TShellLauncher::TLaunchFn previousLauncher;
};

} // namespace

TEST_F(ThumbnailsTest, FirstStartWithoutCapturesCountsZero)
{
    Start();
    EXPECT_EQ(Panel().Items().Count(), 0);
    EXPECT_EQ(CountLine(), CountOf(0));
    EXPECT_EQ(Panel().GetFolderPath(), captures);
}

// The capture folder is made at start, with the drive's own folder where that
// is missing too. Where it cannot be made (a file stands at the working
// folder's name) the panel lists nothing, never the file system's root, and
// the error box names the folder.
TEST_F(ThumbnailsTest, AMissingCaptureFolderIsMadeOrReported)
{
    const struct {
        const char *name;
        QString drive;
        bool blocked;
    } cases[] = {
        {"drive folder without the working folder", drive.filePath("empty"), false},
        {"drive folder missing", drive.filePath("not/yet"), false},
        {"working folder name taken by a file", drive.filePath("blocked"), true},
    };
    ASSERT_TRUE(QDir().mkpath(drive.filePath("empty")));
    ASSERT_TRUE(QDir().mkpath(drive.filePath("blocked")));
    writeFile(drive.filePath("blocked/qelm"), "not a folder");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("VOSTREL_DRIVE_C", c.drive.toUtf8());
        errorBoxes().clear();
        Start();
        const QString folder = c.drive + QStringLiteral("/qelm/dvdtmp");
        EXPECT_EQ(QFileInfo(folder).isDir(), !c.blocked);
        EXPECT_EQ(Panel().Items().Count(), 0);
        EXPECT_EQ(CountLine(), CountOf(0));
        if (c.blocked) {
            EXPECT_EQ(Panel().GetFolderPath(), QString());
            ASSERT_EQ(errorBoxes().size(), 1);
            EXPECT_TRUE(errorBoxes().first().contains(folder))
                << errorBoxes().first().toStdString();
        } else {
            EXPECT_EQ(Panel().GetFolderPath(), folder);
            EXPECT_TRUE(errorBoxes().isEmpty());
        }
        forms.reset();
    }
}

TEST_F(ThumbnailsTest, ThePanelHasTheCaptureSettings)
{
    Start();
    EXPECT_EQ(Panel().Columns(), 7); // client width 557 with 78-pixel columns
    EXPECT_FALSE(Panel().MultiSelect());
    EXPECT_FALSE(Panel().HideSelection());
    EXPECT_EQ(Panel().ViewImage().ImageWidth(), 70);
    EXPECT_EQ(Panel().ViewImage().ImageHeight(), 51);
    EXPECT_EQ(Panel().ImgPopupMenu().PopupMenu(), Form().CaptureMenu);
}

TEST_F(ThumbnailsTest, OnlyBmpCapturesAreListedAndCounted)
{
    MakeCaptures(3);
    writeFile(captures + "/photo.jpg", "not shown");
    Start();
    EXPECT_EQ(Panel().Items().Count(), 3);
    EXPECT_EQ(CountLine(), CountOf(3));
    ASSERT_TRUE(waitForIdle(Panel()));
    EXPECT_TRUE(Panel().Items()[0]->ThumbnailDone());
}

TEST_F(ThumbnailsTest, DeleteAllEmptiesThePanel)
{
    MakeCaptures(3);
    Start();
    Form().DeleteCapturesButton->click();
    EXPECT_EQ(Panel().Items().Count(), 0);
    EXPECT_EQ(CountLine(), CountOf(0));
    EXPECT_TRUE(QDir(captures).entryList(QDir::Files).isEmpty());
}

TEST_F(ThumbnailsTest, DeleteRemovesTheSelectedCaptureOnly)
{
    MakeCaptures(3);
    Start();
    Panel().SelectIndex(1, Qt::NoModifier, false);
    Form().DeleteCaptureMenu->trigger();
    EXPECT_FALSE(QFile::exists(Capture(1)));
    EXPECT_TRUE(QFile::exists(Capture(0)));
    EXPECT_TRUE(QFile::exists(Capture(2)));
    EXPECT_EQ(Panel().Items().Count(), 2);
    EXPECT_EQ(CountLine(), CountOf(2));
    // Without a selection it does nothing.
    Form().DeleteCaptureMenu->trigger();
    EXPECT_EQ(Panel().Items().Count(), 2);
}

// A capture larger than the 720 x 540 picture is reduced to fit it with its
// aspect kept, so the whole frame shows; one that fits keeps its own size.
TEST_F(ThumbnailsTest, PreviewFitsALargeCaptureAndKeepsOneThatFits)
{
    const struct {
        QSize capture;
        QSize shown;
    } cases[] = {
        {{1920, 1080}, {720, 405}}, {{1000, 800}, {675, 540}}, {{800, 540}, {720, 486}},
        {{720, 540}, {720, 540}},   {{720, 480}, {720, 480}},  {{72, 48}, {72, 48}},
    };
    ASSERT_TRUE(QDir().mkpath(captures));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // A white picture with a red bottom-right corner.
        QImage picture = solidImage(cases[i].capture.width(), cases[i].capture.height(), Qt::white);
        for (int y = picture.height() * 3 / 4; y < picture.height(); ++y)
            for (int x = picture.width() * 3 / 4; x < picture.width(); ++x)
                picture.setPixelColor(x, y, Qt::red);
        ASSERT_TRUE(picture.save(Capture(i), "BMP"));
    }
    Start();
    Form().PreviewCaptureMenu->trigger(); // nothing selected: one beep
    EXPECT_EQ(beeps(), 1);
    app::CapturePreviewWindow &preview = *forms->Preview;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        Panel().SelectIndex(i, Qt::NoModifier, false);
        Form().PreviewCaptureMenu->trigger();
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.Picture->size(), QSize(720, 540));
        const QImage shown = preview.Picture->Picture();
        EXPECT_EQ(shown.size(), cases[i].shown) << cases[i].capture.width();
        EXPECT_FALSE(preview.Picture->Stretch());
        const QColor corner = shown.pixelColor(shown.width() - 2, shown.height() - 2);
        EXPECT_GT(corner.red(), 200);
        EXPECT_LT(corner.green(), 60);
    }
    EXPECT_EQ(beeps(), 1);
}

// The panel's own verbs change files under its cells: the folder is read
// again and the count line rewritten after each, though the capture folder is
// not watched.
TEST_F(ThumbnailsTest, ThePanelsOwnVerbsReadTheFolderAgainAndRewriteTheCount)
{
    TTestPrompts prompts;
    MakeCaptures(5);
    Start();
    ASSERT_EQ(CountLine(), CountOf(5));
    // Move to Trash with the Delete key.
    Panel().SelectIndex(1, Qt::NoModifier, false);
    QTest::keyClick(&Panel(), Qt::Key_Delete);
    ASSERT_EQ(prompts.trashAsked.size(), 1);
    EXPECT_FALSE(QFile::exists(Capture(1)));
    EXPECT_EQ(Panel().Items().Count(), 4);
    EXPECT_EQ(CountLine(), CountOf(4));
    // The cell the trashed capture had previews the capture that is there now.
    Panel().SelectIndex(1, Qt::NoModifier, false);
    Form().PreviewCaptureMenu->trigger();
    EXPECT_EQ(forms->Preview->Picture->Picture().pixelColor(10, 10),
              QImage(Capture(2)).pixelColor(10, 10));
    EXPECT_EQ(beeps(), 0);
    // Paste from the clipboard (a capture copied in from elsewhere).
    QTemporaryDir other;
    const QString outside = other.filePath("111111261215200000.bmp");
    writeBmp(outside, 72, 48, Qt::blue);
    platform::TShellClipboard::SetFiles({outside}, false);
    QTest::keyClick(&Panel(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(captures + "/111111261215200000.bmp"));
    EXPECT_EQ(Panel().Items().Count(), 5);
    EXPECT_EQ(CountLine(), CountOf(5));
    // Renamed in place into a name the panel does not show.
    Panel().SelectIndex(0, Qt::NoModifier, false);
    ASSERT_TRUE(Panel().Items()[0]->BeginEdit());
    Panel().Editor()->SetText("kept.txt");
    Panel().Editor()->SetModified(true);
    QTest::keyClick(Panel().Editor(), Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(captures + "/kept.txt"));
    EXPECT_EQ(Panel().Items().Count(), 4);
    EXPECT_EQ(CountLine(), CountOf(4));
}

TEST_F(ThumbnailsTest, DoubleClickPreviewsAndNeverOpensTheFile)
{
    MakeCaptures(2);
    Start();
    const QPoint at = Panel().Grid().ImageArea(1).center();
    QTest::mouseClick(Panel().Client(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Panel().Client(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(forms->Preview->isVisible());
    EXPECT_EQ(forms->Preview->Picture->Picture().size(), QSize(72, 48));
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(ThumbnailsTest, OneWheelEventMovesOneRowWhateverItsSize)
{
    MakeCaptures(40);
    Start();
    ASSERT_EQ(Panel().TopIndex(), 0);
    Wheel(-120 * 5);
    EXPECT_EQ(Panel().TopIndex(), 7);
    Wheel(-1);
    EXPECT_EQ(Panel().TopIndex(), 14);
    Wheel(0);
    EXPECT_EQ(Panel().TopIndex(), 14);
    Wheel(120 * 9);
    EXPECT_EQ(Panel().TopIndex(), 7);
}

TEST_F(ThumbnailsTest, TheRightClickMenuShowsPreviewDeleteThenTheShellEntries)
{
    MakeCaptures(2);
    Start();
    const QPoint at = Panel().Grid().ImageArea(1).center();
    Panel().SelectIndex(1, Qt::NoModifier, false); // as the right press does
    {
        MenuCloser closer(Form().CaptureMenu, "Preview");
        bool handled = false;
        Panel().DoContextPopup(at, handled);
        ASSERT_GE(closer.shown.size(), 3);
        EXPECT_EQ(closer.shown.mid(0, 3), (QStringList{"Preview", "Delete", "Open"}));
        EXPECT_TRUE(closer.shown.contains("Move to Trash"));
    }
    EXPECT_EQ(Form().CaptureMenu->actions().size(), 2);
    EXPECT_TRUE(forms->Preview->isVisible()); // "Preview" ran
    EXPECT_TRUE(launched.isEmpty());
}
