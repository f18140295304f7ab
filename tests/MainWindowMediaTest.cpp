// The main window's playback, capture and title-list handlers on real files:
// a generated clip opened and captured, the Open URL dialog, capture names,
// delete-all, the title buttons of a fake DVD drive and the default drive file.
#include "MediaClips.h"
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/DriveDialog.h"
#include "app/OpenUrlDialog.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/GraphEvents.h"
#include "platform/player/Player.h"
#include "platform/widgets/RadioGroup.h"
#include "support/SampleVideo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <optional>

using app::TAppForms;

namespace
{

// Runs the main window with a real player against two temporary folders: `root` stands for drive C
// and `disc` for both D and E. Each test gets a fresh set of forms, built once the drives are
// mapped and given a fixed capture clock, so file names are predictable. Tests press buttons or
// call handlers, then look at the files, the widgets and the player. Playback moves on by itself,
// so its progress is awaited with a time limit. Failures are read from the shared error box list
// and beep counter.
class MainWindowMediaTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QTemporaryDir disc;
    // Optional so that `SetUp` can build the forms after the environment is ready and `TearDown`
    // can destroy them before it is undone. `form` only points into this object and must not be
    // used after the reset.
    std::optional<TAppForms> forms;
    app::MainWindow *form = nullptr;

    void SetUp() override
    {
        qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());
        qputenv("VOSTREL_DRIVE_D", disc.path().toUtf8());
        // D and E share one folder, so a test that cares which drive was used has to check the
        // letter, not the titles found.
        qputenv("VOSTREL_DRIVE_E", disc.path().toUtf8());
        testsupport::errorBoxes().clear();
        testsupport::beeps() = 0;
        forms.emplace();
        form = forms->Main.get();
        // Gives every capture the same second. 2026-12-15 01:02:03 becomes 261215010203 in the
        // file name, after the constant digits 111111.
        form->CaptureClock = [] { return QDateTime(QDate(2026, 12, 15), QTime(1, 2, 3)); };
    }
    void TearDown() override
    {
        // The forms go first, while the drive mapping and both folders still exist; the folders
        // are deleted only with the fixture.
        forms.reset();
        for (const char *name : {"VOSTREL_DRIVE_C", "VOSTREL_DRIVE_D", "VOSTREL_DRIVE_E"})
            qunsetenv(name);
    }

    QString host(const QString &rel) const { return root.path() + "/qelm/" + rel; }
    QStringList captures() const { return QDir(host("dvdtmp")).entryList(QDir::Files, QDir::Name); }
    QStringList titles() const
    {
        // Keeps the order of the buttons and includes blank ones as empty strings, so comparisons
        // also cover unused buttons.
        QStringList texts;
        for (QToolButton *b : form->TitleButtons)
            texts << b->text();
        return texts;
    }
    // Runs "Open URL"; once its dialog shows, records the address it offers,
    // types `address` (unless null) and closes it with `button`.
    QString openUrl(const QString &address, QPushButton *app::OpenUrlDialog::*button)
    {
        QString offered;
        QTimer answer;
        // Triggering the menu blocks in the modal dialog's own event loop, so the answer has to
        // come from a timer started beforehand. The references stay valid because this function
        // cannot return earlier.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // Gives null until the dialog is up, or if some other modal window is in front; the
            // next tick then tries again.
            auto *dialog = qobject_cast<app::OpenUrlDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stops before the click, so no later tick can answer a second time.
            answer.stop();
            offered = dialog->URL->text();
            // Null and empty differ here: a null address leaves the offered text alone, while an
            // empty one would clear it.
            if (!address.isNull())
                dialog->URL->setText(address);
            // The dialog exists only while the menu action runs, so the caller names the button by
            // a pointer to member that is resolved here.
            QTest::mouseClick(dialog->*button, Qt::LeftButton);
        });
        answer.start(10);
        // Returns once the dialog is closed and the handler has finished, so callers can check the
        // outcome at once.
        form->OpenURLMenu->trigger();
        return offered;
    }
    void makeTitles(const QStringList &names)
    {
        QDir(disc.path()).mkpath("VIDEO_TS");
        for (const QString &n : names)
            testsupport::writeFile(disc.path() + "/VIDEO_TS/" + n, "x");
    }
};

TEST_F(MainWindowMediaTest, CaptureNamesNeverReplaceAnEarlierCapture)
{
    const QString plain = "c:\\qelm\\dvdtmp\\111111261215010203.bmp";
    EXPECT_EQ(form->CaptureName(), plain);
    // `CaptureName` only chooses a name and creates nothing, so the test puts the file there
    // itself. With the plain name taken the answer is `_01`, and with both taken `_02`.
    testsupport::writeFile(host("dvdtmp/111111261215010203.bmp"), "x");
    EXPECT_EQ(form->CaptureName(), "c:\\qelm\\dvdtmp\\111111261215010203_01.bmp");
    testsupport::writeFile(host("dvdtmp/111111261215010203_01.bmp"), "x");
    EXPECT_EQ(form->CaptureName(), "c:\\qelm\\dvdtmp\\111111261215010203_02.bmp");
}

TEST_F(MainWindowMediaTest, CaptureWithoutFrameBeepsAndSavesNothing)
{
    QTest::mouseClick(form->CaptureButton, Qt::LeftButton);
    // A missing frame is signalled by the beep alone, not by an error box.
    EXPECT_EQ(testsupport::beeps(), 1);
    EXPECT_TRUE(captures().isEmpty());
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(MainWindowMediaTest, CapturesTheFrameOfAnOpenedClipAtItsOwnSize)
{
    const QString clip = disc.path() + "/clip.avi";
    support::SampleVideo::Write(clip, support::SampleVideoFormat{});
    form->OpenDialog.SetRunner(
        [clip](const platform::TFileDialog &) { return std::optional<QString>(clip); });
    form->show();
    form->OpenMenuClick();
    // Waits for playback to move on, so that there is a frame to capture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MediaPlayer->Position() > 300; }, 10000));
    // The spy must exist before `Pause`, or the event could pass unrecorded.
    QSignalSpy events(form->MediaPlayer, &platform::Player::OnDSEvent);
    form->MediaPlayer->Pause();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Other events may arrive as well, so the whole record is searched for one whose first
            // argument is the pause code.
            return std::any_of(events.begin(), events.end(), [](const QList<QVariant> &e) {
                return e.at(0).toInt() == platform::EC_PAUSED;
            });
        },
        10000));
    form->CaptureButtonClick();
    form->CaptureButtonClick(); // same second: a second file, not a replacement
    ASSERT_EQ(captures(), QStringList({"111111261215010203.bmp", "111111261215010203_01.bmp"}));
    const QImage bmp(host("dvdtmp/111111261215010203.bmp"), "BMP");
    // The bitmap has the clip's size, whatever the window's size. The assertion also guarantees
    // that pixel (40, 40) exists.
    ASSERT_EQ(bmp.size(), QSize(720, 480));
    const QColor expected = support::SampleVideo::QuadrantColour(0);
    const QColor got = bmp.pixelColor(40, 40);
    // Encoding and colour conversion shift the values a little, hence a tolerance of 24 per
    // channel instead of equality.
    EXPECT_NEAR(got.red(), expected.red(), 24);
    EXPECT_NEAR(got.green(), expected.green(), 24);
    EXPECT_NEAR(got.blue(), expected.blue(), 24);
    EXPECT_EQ(testsupport::beeps(), 0);
}

TEST_F(MainWindowMediaTest, OpenUrlRendersTheAddressGivenWithOkAndCancelChangesNothing)
{
    const QString clip = disc.path() + "/stream.avi";
    support::SampleVideo::Write(clip, support::SampleVideoFormat{});
    platform::Player &graph = *form->MediaPlayer;
    EXPECT_EQ(openUrl(clip, &app::OpenUrlDialog::btOK), "mms://");
    EXPECT_TRUE(graph.HasMedia());
    EXPECT_EQ(graph.State(), platform::Player::gsPlaying);
    EXPECT_EQ(form->VideoWindow->PopupMenu(), form->PopupMenu);
    EXPECT_EQ(form->SoundLevel->value(), 10000);

    const auto openPath = [&] {
        // The client library allocates this string. It is copied into a `QString` first and then
        // released with `mpv_free`, as the library requires.
        char *path = mpv_get_property_string(graph.Handle(), "path");
        const QString text = QString::fromUtf8(path);
        mpv_free(path);
        return text;
    };
    EXPECT_EQ(openPath(), clip);
    // Paused on purpose: if Cancel reopened or restarted anything, the state would no longer be
    // `gsPaused`.
    graph.Pause();
    EXPECT_EQ(openUrl(disc.path() + "/other.avi", &app::OpenUrlDialog::btCancel), "mms://");
    EXPECT_TRUE(graph.HasMedia());
    EXPECT_EQ(graph.State(), platform::Player::gsPaused);
    EXPECT_EQ(openPath(), clip);
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(MainWindowMediaTest, OpenUrlThatCannotBeRenderedIsReportedAndPlaysNothing)
{
    openUrl(disc.path() + "/missing.avi", &app::OpenUrlDialog::btOK);
    // The code is the player library's negative result as 32-bit hexadecimal: -13 becomes
    // $FFFFFFF3.
    ASSERT_EQ(testsupport::errorBoxes(), QStringList({"loading failed ($FFFFFFF3)."}));
    // Active and having media are separate states: after a failed open the player is still running
    // but holds nothing, and the popup menu and sound level are at their empty values.
    EXPECT_TRUE(form->MediaPlayer->Active());
    EXPECT_FALSE(form->MediaPlayer->HasMedia());
    EXPECT_EQ(form->VideoWindow->PopupMenu(), nullptr);
    EXPECT_EQ(form->SoundLevel->value(), 0);
}

// A stream address that never answers: the open gives up within its limit and
// is reported through the error box; the window goes on running and opens again.
TEST_F(MainWindowMediaTest, SilentStreamAddressIsReportedAndTheWindowGoesOn)
{
    const mediaclips::SilentServer server;
    // Without a port there is no server to connect to, and the test would prove nothing about
    // silence.
    ASSERT_NE(server.port, 0);
    // Must be set before the open it limits; a short limit also keeps the test quick.
    form->MediaPlayer->SetOpenTimeout(1500);
    openUrl(server.Address(), &app::OpenUrlDialog::btOK);
    ASSERT_EQ(testsupport::errorBoxes(), QStringList({"loading failed ($FFFFFFF3)."}));
    EXPECT_TRUE(form->MediaPlayer->Active());
    EXPECT_FALSE(form->MediaPlayer->HasMedia());
    EXPECT_EQ(form->VideoWindow->PopupMenu(), nullptr);

    bool fired = false;
    // A zero timer fires only when the event loop runs, so it shows that the window is not stuck
    // after the failed open.
    QTimer::singleShot(0, form, [&] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
    const QString clip = disc.path() + "/after.avi";
    support::SampleVideo::Write(clip, support::SampleVideoFormat{});
    openUrl(clip, &app::OpenUrlDialog::btOK);
    EXPECT_TRUE(form->MediaPlayer->HasMedia());
    EXPECT_EQ(form->MediaPlayer->State(), platform::Player::gsPlaying);
    // Still the one error from the silent address; opening the clip added none.
    EXPECT_EQ(testsupport::errorBoxes().size(), 1);
}

TEST_F(MainWindowMediaTest, DeleteAllRemovesBitmapsOfAnyCaseAndKeepsOtherFiles)
{
    for (const char *name : {"a.bmp", "B.BMP", "c.Bmp", "sheet.jpg"})
        testsupport::writeFile(host(QString("dvdtmp/") + name), "x");
    form->DeleteCapturesButtonClick();
    EXPECT_EQ(captures(), QStringList({"sheet.jpg"}));
}

TEST_F(MainWindowMediaTest, TitleButtonsListTheDriveAndBlankWhatALaterListingLacks)
{
    // Given out of order and in mixed case. The buttons show them sorted without regard to case,
    // so `vts_01_2.vob` falls between two upper-case names, and `notes.txt` is left out.
    makeTitles({"VTS_02_1.VOB", "VTS_01_1.VOB", "vts_01_2.vob", "VTS_03_1.VOB", "VTS_04_1.VOB",
                "notes.txt"});
    form->DdriveClick();
    EXPECT_EQ(titles(), QStringList({"VTS_01_1.VOB", "vts_01_2.vob", "VTS_02_1.VOB", "VTS_03_1.VOB",
                                     "VTS_04_1.VOB", ""}));
    for (const char *gone : {"VTS_03_1.VOB", "VTS_04_1.VOB"})
        QFile::remove(disc.path() + "/VIDEO_TS/" + gone);
    // The listing shrinks from five names to three, so the fourth and fifth buttons must lose
    // their old text.
    form->DdriveClick();
    EXPECT_EQ(titles(), QStringList({"VTS_01_1.VOB", "vts_01_2.vob", "VTS_02_1.VOB", "", "", ""}));
    // Adds to the three files still there, making seven names for six buttons. In order, the sixth
    // is `VTS_07_1.VOB` and `VTS_08_1.VOB` finds no place.
    makeTitles({"VTS_05_1.VOB", "VTS_06_1.VOB", "VTS_07_1.VOB", "VTS_08_1.VOB"});
    form->DdriveClick();
    EXPECT_EQ(titles().last(), "VTS_07_1.VOB"); // the first six names; the rest ignored
}

TEST_F(MainWindowMediaTest, DefaultDriveWrittenByTheDialogIsReadByDvdLoad)
{
    makeTitles({"VTS_01_1.VOB"});
    app::DriveDialog &dialog = *forms->Drive;
    dialog.show();
    dialog.DriveChoice->SetItemIndex(1); // E:
    QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // The file holds the item index, not the letter: 1 stands for E. Trimming allows for a line
    // ending.
    EXPECT_EQ(testsupport::readFile(host("Drive.txt")).trimmed(), "1");
    QTest::mouseClick(form->LoadDvdTitlesButton, Qt::LeftButton);
    // Only the letter proves that the file was obeyed, because D would show the same titles.
    EXPECT_EQ(form->DVDDriveLetter, "E");
    EXPECT_EQ(titles().first(), "VTS_01_1.VOB");
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(MainWindowMediaTest, InvalidDefaultDriveFileIsReported)
{
    testsupport::writeFile(host("Drive.txt"), "drive E\r\n");
    QTest::mouseClick(form->LoadDvdTitlesButton, Qt::LeftButton);
    ASSERT_EQ(testsupport::errorBoxes().size(), 1);
    // The message has to quote the text that could not be used, so the user can see what the file
    // contains.
    EXPECT_TRUE(testsupport::errorBoxes().first().contains("drive E"));
}

TEST_F(MainWindowMediaTest, PositionTextAndEventLog)
{
    const QLocale c = QLocale::c();
    // 61000 ms is 61 seconds, which gives 1 minute and 1 second. The fixed C locale keeps the
    // literal text independent of the machine's settings.
    EXPECT_EQ(app::MainWindow::LongTimeText(61000, c), "00:01:01");
    // Shown as a time of day: 25 hours is one full day plus one hour, so 01:00:00 remains.
    EXPECT_EQ(app::MainWindow::LongTimeText(25LL * 3600 * 1000, c), "01:00:00"); // wraps
    form->TrackBarTimer(form, 5000, 65000);
    // The expected text uses the default locale, as the status bar does, so it matches on any
    // machine.
    EXPECT_EQ(form->StatusBar->currentMessage(),
              "Position: " + app::MainWindow::LongTimeText(5000) +
                  " Duration: " + app::MainWindow::LongTimeText(65000));
    form->PlayerEvent(platform::EC_COMPLETE, 0, 0);
    EXPECT_EQ(form->log->toPlainText().split('\n').last(),
              platform::GetEventCodeText(platform::EC_COMPLETE));
}

} // namespace

TEST_F(MainWindowMediaTest, CapturesAppearAsTheLastCellsScrolledIntoView)
{
    // These names run from 261214000000 to 261214000019, a day before the fixed clock, so new
    // captures sort after all of them. They are written before the window is shown, when the panel
    // is expected to list them.
    for (int i = 0; i < 20; ++i)
        QImage(72, 48, QImage::Format_RGB888)
            .save(host(QStringLiteral("dvdtmp/111111%1.bmp").arg(261214000000 + i)), "BMP");
    const QString clip = disc.path() + "/clip.avi";
    support::SampleVideo::Write(clip, support::SampleVideoFormat{});
    form->OpenDialog.SetRunner(
        [clip](const platform::TFileDialog &) { return std::optional<QString>(clip); });
    form->show();
    ASSERT_EQ(form->CapturePanel->Items().Count(), 20);
    ASSERT_EQ(form->CapturePanel->TopIndex(), 0);
    form->OpenMenuClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MediaPlayer->Position() > 300; }, 10000));
    form->CaptureButtonClick();
    form->CaptureButtonClick(); // the same second: two files, two cells
    EXPECT_EQ(captures().size(), 22);
    imgpanel::TImgPanel &panel = *form->CapturePanel;
    ASSERT_EQ(panel.Items().Count(), 22);
    EXPECT_EQ(panel.Items()[20]->DisplayName(), "111111261215010203.bmp");
    EXPECT_EQ(panel.Items()[21]->DisplayName(), "111111261215010203_01.bmp");
    EXPECT_GT(panel.TopIndex(), 0);
    // A slot of -1 means the cell is out of view, so this checks that the newest capture itself
    // can be seen, not merely that the panel scrolled.
    EXPECT_NE(panel.Grid().VisibleSlot(21), -1);
    EXPECT_EQ(form->CaptureCountLabel->text(),
              QStringLiteral("上記キャプチャーは、22 個あります。"));
}

// Once the video has ended, play starts it again from the beginning: right
// away, and also after stop.
TEST_F(MainWindowMediaTest, PlayAtTheEndPlaysFromTheStartAgain)
{
    platform::Player &graph = *form->MediaPlayer;
    // The first pass presses play straight at the end, the second presses stop before play. Both
    // use the same window, so the second also reopens the clip after a finished replay.
    for (bool stopFirst : {false, true}) {
        form->OpenArgument(mediaclips::Plain());
        mediaclips::EventRecorder ended(graph);
        ASSERT_TRUE(ended.WaitFor(platform::EC_COMPLETE)) << stopFirst;
        ASSERT_TRUE(graph.Ended());
        if (stopFirst)
            QTest::mouseClick(form->btStop, Qt::LeftButton);
        // A new recorder, so that the completion already seen cannot be taken for the end of the
        // replay.
        mediaclips::EventRecorder replay(graph);
        QTest::mouseClick(form->btPlay, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !graph.Ended() && graph.Position() > 0 && graph.Position() < 1500; },
            10000))
            << stopFirst;
        EXPECT_EQ(graph.State(), platform::Player::gsPlaying);
        EXPECT_TRUE(replay.WaitFor(platform::EC_COMPLETE)) << stopFirst;
    }
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

// A file or address named on the command line opens as File > Open opens it.
TEST_F(MainWindowMediaTest, CommandLineArgumentsOpenAsFileOpenDoes)
{
    using app::MainWindow;
    const QString clip = mediaclips::Plain();
    const QString folder = QFileInfo(clip).absolutePath();
    // A relative path is taken from the current folder (which the thumbnail
    // panel also sets, to the folder it shows).
    ASSERT_TRUE(QDir::setCurrent(folder));
    // Only the bare file name goes in, and the full path must come out.
    EXPECT_EQ(MainWindow::SourceOfArgument(QFileInfo(clip).fileName()), clip);
    EXPECT_EQ(MainWindow::SourceOfArgument(QUrl::fromLocalFile(clip).toString()), clip);
    // Web and stream addresses pass through unchanged; they must not be taken for paths relative
    // to the current folder.
    EXPECT_EQ(MainWindow::SourceOfArgument("http://example.invalid/a.mpg"),
              "http://example.invalid/a.mpg");
    EXPECT_EQ(MainWindow::SourceOfArgument("mms://example.invalid/live"),
              "mms://example.invalid/live");

    form->OpenArgument(QUrl::fromLocalFile(clip).toString());
    platform::Player &graph = *form->MediaPlayer;
    EXPECT_TRUE(graph.HasMedia());
    EXPECT_EQ(graph.State(), platform::Player::gsPlaying);
    EXPECT_EQ(form->VideoWindow->PopupMenu(), form->PopupMenu);
    EXPECT_EQ(form->SoundLevel->value(), 10000);
    char *path = mpv_get_property_string(graph.Handle(), "path");
    // The player received the local path, not the file URL that was passed in.
    EXPECT_EQ(QString::fromUtf8(path), clip);
    mpv_free(path);
    // A missing file is refused with the error box, as File > Open refuses it.
    EXPECT_THROW(form->OpenArgument(folder + "/missing.mpg"), std::exception);
}
