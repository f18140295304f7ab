// Getting exactly the frame wanted, in the real window: frame steps forward
// and back on long-GOP MPEG-2 and H.264 clips whose frames carry their own
// number (a row of black and white blocks, read back from the picture), Go To
// by time and by frame number, the status line after a step, the player's
// keys, a capture right after a step, Copy Frame, a capture every N seconds
// with Cancel, and the delete-all button moving captures to the Trash.
#include "MediaClips.h"
#include "TestSupport.h"
#include "app/AppForms.h"
#include "app/GoToDialog.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "platform/media/TVideoWindow.h"
#include "platform/player/Player.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// The number a frame carries: 12 blocks of 20 pixels across its top rows,
// white for a one bit, black for a zero, the lowest bit on the left.
constexpr int kBits = 12;
constexpr int kBlock = 20;

// `name` made by ffmpeg: 8 seconds at 25 frames a second, 320 x 240, each
// frame numbered, coded with `codec` in long groups of pictures with B-frames.
QString NumberedClip(const QString &name, const QStringList &codec)
{
    const QString path = mediaclips::Folder().filePath(name);
    if (QFile::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "color=gray:size=320x240:rate=25:duration=8,format=gray,geq=lum='if("
                             "lt(Y,40),if(lt(X,240),if(mod(floor(N/pow(2,floor(X/20))),2),235,16),"
                             "128),128)',format=yuv420p"}
                     << codec << path);
    EXPECT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0)
        << ffmpeg.readAllStandardError().toStdString();
    return path;
}

QString Mpeg2()
{
    return NumberedClip(QStringLiteral("numbered.mpg"),
                        {"-c:v", "mpeg2video", "-g", "15", "-bf", "2", "-q:v", "2"});
}

QString H264()
{
    return NumberedClip(QStringLiteral("numbered.mp4"),
                        {"-c:v", "libx264", "-g", "250", "-bf", "3", "-crf", "18"});
}

int FrameNumber(const QImage &picture)
{
    if (picture.isNull())
        return -1;
    const QImage grey = picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit)
        if (grey.constScanLine(20)[bit * kBlock + kBlock / 2] > 128)
            number |= 1 << bit;
    return number;
}

class MainWindowSteppingTest : public ::testing::TestWithParam<const char *>
{
protected:
    QTemporaryDir root;
    std::optional<app::TAppForms> forms;
    app::MainWindow *form = nullptr;
    platform::Player *graph = nullptr;

    void SetUp() override
    {
        qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());
        testsupport::beeps() = 0;
        forms.emplace();
        form = forms->Main.get();
        form->MediaPlayer->SetOption(QStringLiteral("ao"), QStringLiteral("null"));
        form->CaptureClock = [] { return QDateTime(QDate(2026, 12, 18), QTime(4, 5, 6)); };
        graph = form->MediaPlayer;
        form->show();
    }
    void TearDown() override
    {
        forms.reset();
        qunsetenv("VOSTREL_DRIVE_C");
    }

    QString Clip() const { return QString::fromLatin1(GetParam()) == "mpeg2" ? Mpeg2() : H264(); }

    // Opens the clip paused on its first frame.
    void Open(const QString &clip)
    {
        form->OpenArgument(clip);
        form->btPauseClick();
        form->GoTo(0);
        Settle();
    }
    void Settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->Seeking(); }, 15000));
    }
    int Shown()
    {
        Settle();
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (!form->VideoWindow->GetCurrentFrame(stream))
            return -1;
        return FrameNumber(QImage::fromData(stream.data(), "BMP"));
    }
    std::string Status() const { return form->StatusBar->currentMessage().toStdString(); }
    QStringList Captures() const
    {
        return QDir(root.path() + "/qelm/dvdtmp").entryList(QDir::Files, QDir::Name);
    }
    QImage CaptureFile(const QString &name) const
    {
        return QImage(root.path() + "/qelm/dvdtmp/" + name, "BMP");
    }
};

TEST_P(MainWindowSteppingTest, StepsLandOnTheExactNextAndPreviousFrame)
{
    Open(Clip());
    form->GoTo(4920); // frame 123
    EXPECT_EQ(Shown(), 123);
    for (int expected : {124, 125, 126}) {
        form->FrameForwardClick();
        EXPECT_EQ(Shown(), expected);
    }
    // Backward across a group of pictures' start (every 15th frame for MPEG-2).
    for (int expected : {125, 124, 123, 122, 121, 120, 119}) {
        form->FrameBackClick();
        EXPECT_EQ(Shown(), expected);
    }
    // Written as the step ends, before the player reads as not seeking.
    EXPECT_EQ(Status(), "Position: 0:00:04.760 (#119) Duration: 0:00:08");
}

TEST_P(MainWindowSteppingTest, StepsAndGoToStopAtEitherEnd)
{
    Open(Clip());
    EXPECT_EQ(Shown(), 0);
    form->FrameBackClick();
    EXPECT_EQ(Shown(), 0);
    form->GoTo(60000); // past the end: the last frame
    EXPECT_EQ(Shown(), 199);
    form->FrameForwardClick();
    EXPECT_EQ(Shown(), 199);
    form->FrameBackClick();
    EXPECT_EQ(Shown(), 198);
}

TEST_P(MainWindowSteppingTest, CaptureRightAfterAStepIsTheSteppedFrame)
{
    Open(Clip());
    form->GoTo(2000);
    EXPECT_EQ(Shown(), 50);
    form->FrameForwardClick();
    form->CaptureButtonClick(); // at once, while the step may still run
    form->FrameBackClick();
    form->FrameBackClick();
    form->CaptureButtonClick();
    const QStringList names = Captures();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(FrameNumber(CaptureFile(names[0])), 51);
    EXPECT_EQ(FrameNumber(CaptureFile(names[1])), 49);
}

INSTANTIATE_TEST_SUITE_P(Codecs, MainWindowSteppingTest, ::testing::Values("mpeg2", "h264"));

class MainWindowExactTest : public MainWindowSteppingTest
{
};

TEST_F(MainWindowExactTest, GoToTakesTimesAndFrameNumbers)
{
    struct Case {
        const char *text;
        double fps;
        qint64 ms; // -1: refused
    } cases[] = {
        {"0:00:49.360", 25, 49360},
        {"00:49.36", 25, 49360},
        {"49.36", 25, 49360},
        {"49", 25, 49000},
        {"1:02:03.5", 25, 3723500},
        {"#1234", 25, 49360},
        {" #0 ", 25, 0},
        {"#10", 0, -1},
        {"1:75", 25, -1},
        {"1:02:60", 25, -1},
        {"abc", 25, -1},
        {"", 25, -1},
        {"-5", 25, -1},
        {"1.2.3", 25, -1},
    };
    for (const Case &c : cases) {
        const auto parsed = app::GoToDialog::Parse(QString::fromUtf8(c.text), c.fps);
        if (c.ms < 0)
            EXPECT_TRUE(std::holds_alternative<QString>(parsed)) << c.text;
        else
            EXPECT_EQ(std::get<qint64>(parsed), c.ms) << c.text;
    }

    Open(H264());
    app::GoToDialog dialog(graph->FrameRate(), form);
    dialog.TargetEdit->setText("1:75");
    dialog.accept();
    EXPECT_FALSE(dialog.ErrorLabel->isHidden()); // said in the dialog, which stays open
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.TargetEdit->setText("#77");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    form->GoTo(dialog.Target());
    EXPECT_EQ(Shown(), 77);
    EXPECT_EQ(Status(), "Position: 0:00:03.080 (#77) Duration: 0:00:08");
}

// The player's keys where the video, the seek bar or a button has the focus;
// the thumbnail panel keeps its own.
TEST_F(MainWindowExactTest, KeysGoToThePlayerNotToTheFocusedButton)
{
    Open(H264());
    form->GoTo(4000);
    EXPECT_EQ(Shown(), 100);
    QTest::keyClick(form->VideoWindow, Qt::Key_Period);
    EXPECT_EQ(Shown(), 101);
    QTest::keyClick(form->VideoWindow, Qt::Key_Comma);
    EXPECT_EQ(Shown(), 100);
    QTest::keyClick(form->VideoWindow, Qt::Key_Right);
    EXPECT_EQ(Shown(), 199); // 5 s on is past the end: the last frame
    QTest::keyClick(form->VideoWindow, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), 174); // 1 s back from its end
    QTest::keyClick(form->CaptureButton, Qt::Key_Left);
    EXPECT_EQ(Shown(), 49);
    // Space on the focused capture button plays and pauses; it captures nothing.
    form->CaptureButton->setFocus();
    QTest::keyClick(form->CaptureButton, Qt::Key_Space);
    EXPECT_EQ(graph->State(), platform::Player::gsPlaying);
    QTest::keyClick(form->CaptureButton, Qt::Key_Space);
    EXPECT_EQ(graph->State(), platform::Player::gsPaused);
    EXPECT_TRUE(Captures().isEmpty());
    // The panel's arrows stay the panel's.
    const qint64 before = graph->Position();
    QTest::keyClick(form->CapturePanel, Qt::Key_Right);
    EXPECT_EQ(graph->Position(), before);
}

TEST_F(MainWindowExactTest, CopyFramePutsTheFrameOnTheClipboard)
{
    Open(H264());
    form->GoTo(1200);
    EXPECT_EQ(Shown(), 30);
    QGuiApplication::clipboard()->clear();
    form->PopupCopyFrame->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(320, 240));
    EXPECT_EQ(FrameNumber(copied), 30);
}

TEST_F(MainWindowExactTest, CaptureEveryNSecondsAndCancel)
{
    Open(H264());
    form->GoTo(1000);
    Settle();
    form->StartCaptureSeries(1000, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->CaptureSeriesRunning(); }, 30000));
    QStringList names = Captures();
    ASSERT_EQ(names.size(), 3);
    // The design's names, with _NN on clashes (the test's clock stands still).
    EXPECT_EQ(names, QStringList({"111111261218040506.bmp", "111111261218040506_01.bmp",
                                  "111111261218040506_02.bmp"}));
    QList<int> numbers;
    for (const QString &name : names)
        numbers << FrameNumber(CaptureFile(name));
    EXPECT_EQ(numbers, QList<int>({25, 50, 75}));

    // To the end, every 0.2 s, cancelled after two more.
    form->StartCaptureSeries(200, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Captures().size() >= 5; }, 30000));
    form->CancelSeriesButton->click();
    EXPECT_FALSE(form->CaptureSeriesRunning());
    const int kept = int(Captures().size());
    // The seek the series had sent ends without a capture after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->Seeking(); }, 15000));
    EXPECT_EQ(Captures().size(), kept);
    for (const QString &name : Captures())
        EXPECT_FALSE(CaptureFile(name).isNull()) << name.toStdString(); // every one whole
}

// Delete-all moves the captures to the Trash (the tests' own), where they can
// be restored from; other files stay.
TEST_F(MainWindowExactTest, DeleteAllMovesCapturesToTheTrash)
{
    const QString folder = root.path() + "/qelm/dvdtmp/";
    testsupport::writeFile(folder + "a.bmp", "BM one");
    testsupport::writeFile(folder + "B.BMP", "BM two");
    testsupport::writeFile(folder + "notes.txt", "keep");
    form->DeleteCapturesButtonClick();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"notes.txt"}));
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    EXPECT_EQ(testsupport::readFile(trash + "/files/a.bmp"), "BM one");
    EXPECT_EQ(testsupport::readFile(trash + "/files/B.BMP"), "BM two");
    EXPECT_TRUE(QFileInfo::exists(trash + "/info/a.bmp.trashinfo"));
}

} // namespace
