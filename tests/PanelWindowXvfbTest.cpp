// vostrel-panel's window with real input on the X server (xdotool drives the
// pointer and the keyboard): the wheel over the grid, moving through folders
// by keys, the title, the empty folder, hidden files, dragging files from
// one vostrel-panel process to another and onto Nautilus through the X
// server's drag and drop, the program's video thumbnails, captions and blank
// slots, an unreadable folder, F2's selection, the keys after a menu,
// type-ahead find, the sort orders (date taken too), the thumbnail size, the
// name filter, and Delete undone by Ctrl+Z.
#include "PanelTestSupport.h"
#include "PermissionsEnforced.h"
#include "SessionBus.h"
#include "ShellUiTestSupport.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/ViewImage.h"
#include "platform/jpeg/JpegEncoder.h"
#include "support/SampleVideo.h"
#include "viewer/PanelWindow.h"
#include "viewer/TypeAheadFind.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

using namespace testsupport;
using viewer::TPanelWindow;

namespace
{

// Runs xdotool with `args` and waits for it.
bool Xdo(const QStringList &args)
{
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), args);
    return xdo.waitForFinished(20000) && xdo.exitStatus() == QProcess::NormalExit &&
           xdo.exitCode() == 0;
}

void setMTime(const QString &path, std::time_t when)
{
    const struct utimbuf times {
        when, when
    };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

QStringList Point(QPoint p)
{
    return {QString::number(p.x()), QString::number(p.y())};
}

// Drags with the left button from `from` to `to` on the screen, the key
// `modifier` ("ctrl", "shift") held when one is given. The pauses give both programs (slow under
// the sanitizers) time to start the drag and to answer the drop target's position messages before
// the button is released.
bool Drag(QPoint from, QPoint to, const QString &modifier = {})
{
    QStringList args = QStringList{"mousemove", "--sync"} + Point(from);
    if (!modifier.isEmpty())
        args += {"keydown", modifier};
    args += QStringList{"mousedown", "1", "mousemove", "--sync"} + Point(from + QPoint(8, 8)) +
            QStringList{"sleep", "1", "mousemove"} + Point(to - QPoint(10, 0)) +
            QStringList{"sleep", "1", "mousemove"} + Point(to) +
            QStringList{"sleep", "1.5", "mouseup", "1"};
    if (!modifier.isEmpty())
        args += {"keyup", modifier};
    return Xdo(args);
}

// Finds the window of another program by its title and gives it 500 x 400 at
// (x, 0).
bool PlaceWindow(const QString &title, int x)
{
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--name", "^" + title + "$"});
    if (!search.waitForFinished(30000))
        return false;
    const QString id = QString::fromUtf8(search.readAllStandardOutput()).split('\n').first();
    return !id.isEmpty() && Xdo({"windowsize", "--sync", id, "500", "400"}) &&
           Xdo({"windowmove", "--sync", id, QString::number(x), "0"});
}

// Whether the screen shows about `colour` at `at` within 30 s.
bool ScreenShows(QPoint at, QColor colour)
{
    QScreen &screen = *QGuiApplication::primaryScreen();
    return QTest::qWaitFor(
        [&] {
            const QColor shown =
                screen.grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
            return std::abs(shown.red() - colour.red()) < 40 &&
                   std::abs(shown.green() - colour.green()) < 40 &&
                   std::abs(shown.blue() - colour.blue()) < 40;
        },
        30000);
}

class PanelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        for (int i = 0; i < 40; ++i)
            writeBmp(Path(QStringLiteral("a/n%1.bmp").arg(i, 2, 10, QChar('0'))), 20, 10, Qt::blue);
        writeBmp(Path("a/.hidden.bmp"), 20, 10, Qt::red);
        ASSERT_TRUE(QDir(root).mkpath("a/sub"));
        window = std::make_unique<TPanelWindow>();
        window->resize(640, 480);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->ShowFolder(Path("a")));
        ASSERT_TRUE(Xdo({"windowfocus", "--sync", QString::number(window->winId())}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().hasFocus(); }, 10000));
    }

    QString Path(const QString &name) const { return root + "/" + name; }
    // Shows `folder` (of `count` items) in this process's window at the size
    // PlaceWindow gives another program's; `firstCell`: the centre of its
    // first cell's picture in the window.
    bool ShowAsAProgramWould(const QString &folder, int count, QPoint &firstCell)
    {
        window->resize(500, 400);
        if (!window->ShowFolder(Path(folder)) || !QTest::qWaitFor(
                                                     [&] {
                                                         return Panel().Items().Count() == count &&
                                                                window->size() == QSize(500, 400);
                                                     },
                                                     10000))
            return false;
        firstCell = Panel().Client()->mapTo(window.get(), Panel().Grid().ImageArea(0).center());
        return true;
    }
    imgpanel::TImgPanel &Panel() { return window->Panel(); }
    int IndexOf(const QString &name)
    {
        for (int i = 0; i < Panel().Items().Count(); ++i)
            if (Panel().Items()[i]->DisplayName() == name)
                return i;
        return -1;
    }
    // The names of the items, in the order shown.
    QString ShownNames()
    {
        QStringList shown;
        for (int i = 0; i < Panel().Items().Count(); ++i)
            shown << Panel().Items()[i]->DisplayName();
        return shown.join(' ');
    }
    // The screen point of item `index`'s picture (visible).
    QPoint ScreenPointOf(int index)
    {
        const QPoint at = Panel().Grid().ImageArea(Panel().Grid().VisibleSlot(index)).center();
        return Panel().Client()->mapToGlobal(at);
    }
    bool Key(const QString &keys) { return Xdo({"key", "--clearmodifiers", keys}); }
    bool InFolder(const QString &path)
    {
        return QTest::qWaitFor(
            [&] { return window->Folder() == path && window->windowTitle() == path; }, 10000);
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<TPanelWindow> window;
};

// Stops a helper process at the end of the test.
struct TStopped {
    QProcess &process;
    ~TStopped()
    {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

TEST_F(PanelWindowTest, TheWheelOverTheGridScrollsOneRowPerNotch)
{
    const int columns = Panel().Columns();
    ASSERT_GT(columns, 0);
    ASSERT_GT(Panel().Items().Count(), Panel().VisibleCount());
    ASSERT_TRUE(
        Xdo(QStringList{"mousemove"} + Point(ScreenPointOf(0)) + QStringList{"click", "5"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().TopIndex() == columns; }, 10000));
    ASSERT_TRUE(Xdo({"click", "--repeat", "2", "5"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().TopIndex() == 3 * columns; }, 10000));
    ASSERT_TRUE(Xdo({"click", "4"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().TopIndex() == 2 * columns; }, 10000));
    // A high-resolution wheel sends parts of a notch: they add up to rows.
    window->Wheel(-40);
    window->Wheel(-40);
    EXPECT_EQ(Panel().TopIndex(), 2 * columns);
    window->Wheel(-40);
    EXPECT_EQ(Panel().TopIndex(), 3 * columns);
    window->Wheel(-60);
    window->Wheel(60); // turning back starts afresh
    window->Wheel(60);
    EXPECT_EQ(Panel().TopIndex(), 2 * columns);
}

TEST_F(PanelWindowTest, KeysMoveThroughFoldersAndTheTitleFollows)
{
    ASSERT_TRUE(InFolder(Path("a")));
    ASSERT_EQ(IndexOf(".hidden.bmp"), -1);
    Panel().SelectIndex(IndexOf("sub"), Qt::NoModifier, false);
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(InFolder(Path("a/sub")));
    // The empty folder shows its line, not empty cells.
    EXPECT_EQ(Panel().Items().Count(), 0);
    EXPECT_FALSE(anyPixel(Panel().OffscreenBitmap(), Panel().Grid().FrameBox(1),
                          [](QRgb c) { return c != qRgb(255, 255, 255); }));
    EXPECT_TRUE(anyPixel(Panel().OffscreenBitmap(), Panel().OffscreenBitmap().rect(),
                         [](QRgb c) { return c != qRgb(255, 255, 255); }));
    ASSERT_TRUE(Key("BackSpace"));
    ASSERT_TRUE(InFolder(Path("a")));
    // Back in the parent, the folder we came from is selected.
    ASSERT_NE(Panel().SelectedItem(), nullptr);
    EXPECT_EQ(Panel().SelectedItem()->DisplayName(), "sub");
    ASSERT_TRUE(Key("alt+Left"));
    ASSERT_TRUE(InFolder(Path("a/sub")));
    ASSERT_TRUE(Key("alt+Left"));
    ASSERT_TRUE(InFolder(Path("a")));
    ASSERT_TRUE(Key("alt+Right"));
    ASSERT_TRUE(InFolder(Path("a/sub")));
    ASSERT_TRUE(Key("alt+Up"));
    ASSERT_TRUE(InFolder(Path("a")));
    ASSERT_TRUE(Key("alt+Up"));
    ASSERT_TRUE(InFolder(root));
    // A new move forgets the way forward.
    ASSERT_TRUE(Key("alt+Left"));
    ASSERT_TRUE(InFolder(Path("a")));
    Panel().SelectIndex(IndexOf("sub"), Qt::NoModifier, false);
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(InFolder(Path("a/sub")));
    EXPECT_FALSE(window->GoForward());
    // Hidden files: Ctrl+H shows them.
    ASSERT_TRUE(Key("BackSpace"));
    ASSERT_TRUE(InFolder(Path("a")));
    ASSERT_TRUE(Key("ctrl+h"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return IndexOf(".hidden.bmp") != -1; }, 10000));
    EXPECT_TRUE(window->ShowHidden());
}

// A picture handed over by "Open With": its folder, the picture selected and
// in view; what is no file is refused and the folder shown stays.
TEST_F(PanelWindowTest, AFileOpensItsFolderWithTheFileSelected)
{
    ASSERT_TRUE(window->ShowFolder(root));
    ASSERT_TRUE(InFolder(root));
    ASSERT_TRUE(window->ShowFile(Path("a/n39.bmp")));
    ASSERT_TRUE(InFolder(Path("a")));
    ASSERT_NE(Panel().SelectedItem(), nullptr);
    EXPECT_EQ(Panel().SelectedItem()->DisplayName(), "n39.bmp");
    EXPECT_GE(IndexOf("n39.bmp"), Panel().TopIndex());
    EXPECT_LT(IndexOf("n39.bmp"), Panel().TopIndex() + Panel().VisibleCount());
    EXPECT_FALSE(window->ShowFile(Path("a/sub")));
    EXPECT_FALSE(window->ShowFile(Path("a/none.bmp")));
    EXPECT_EQ(window->Folder(), Path("a"));
}

TEST_F(PanelWindowTest, ShiftAndCtrlSelectWithTheMouseAndTheKeys)
{
    ASSERT_TRUE(
        Xdo(QStringList{"mousemove"} + Point(ScreenPointOf(1)) + QStringList{"click", "1"}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Panel().SelectionList() == std::vector<int>{1}; }, 10000));
    ASSERT_TRUE(Xdo(QStringList{"keydown", "ctrl", "mousemove"} + Point(ScreenPointOf(3)) +
                    QStringList{"click", "1", "keyup", "ctrl"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Panel().SelectionList() == std::vector<int>{1, 3};
        },
        10000));
    ASSERT_TRUE(Key("shift+Right"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Panel().SelectionList() == std::vector<int>{3, 4};
        },
        10000));
    ASSERT_TRUE(Key("ctrl+a"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return int(Panel().SelectionList().size()) == Panel().Items().Count(); }, 10000));
}

// Two vostrel-panel programs: a file dragged from one onto the other's empty
// space moves there (the target moves it; the source removes nothing itself).
// The drop asks the source for the file list after the source's drag call has
// returned, which is what failed when the source freed its drag object.
TEST_F(PanelWindowTest, FilesDragFromOnePanelProgramToAnother)
{
    ASSERT_TRUE(QDir(root).mkpath("from"));
    ASSERT_TRUE(QDir(root).mkpath("to"));
    writeBmp(Path("from/moved.bmp"), 20, 10, Qt::blue);
    writeBmp(Path("from/z-stays.bmp"), 20, 10, Qt::green);
    // This process's own window of the same size tells where the first cell
    // and the empty space of a program's window are.
    QPoint firstCell;
    ASSERT_TRUE(ShowAsAProgramWould("from", 2, firstCell));
    const QPoint emptySpace = Panel().Client()->mapTo(
        window.get(), QPoint(Panel().Client()->width() / 2, Panel().Client()->height() - 20));
    window->hide();

    const QString program = QCoreApplication::applicationDirPath() + "/../vostrel-panel";
    QProcess source, target;
    const TStopped stopSource{source}, stopTarget{target};
    source.start(program, {Path("from")});
    target.start(program, {Path("to")});
    ASSERT_TRUE(source.waitForStarted() && target.waitForStarted());
    // Each program's window, by its title, put side by side.
    ASSERT_TRUE(PlaceWindow(Path("from"), 0));
    ASSERT_TRUE(PlaceWindow(Path("to"), 700));
    const QPoint to(700, 0);
    // The drag starts only once the source program shows the file under the
    // pointer: its thumbnail (blue) is on the screen at the first cell. A
    // program still starting (slow under the sanitizers) would take the press
    // on an empty window.
    ASSERT_TRUE(ScreenShows(firstCell, Qt::blue));
    // A plain drag moves.
    ASSERT_TRUE(Drag(firstCell, to + emptySpace));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QFile::exists(Path("to/moved.bmp")) && !QFile::exists(Path("from/moved.bmp"));
        },
        20000));
    // The file that was not dragged stays where it is.
    EXPECT_TRUE(QFile::exists(Path("from/z-stays.bmp")));
    EXPECT_FALSE(QFile::exists(Path("to/z-stays.bmp")));
    EXPECT_EQ(source.state(), QProcess::Running);
    EXPECT_EQ(target.state(), QProcess::Running);
}

// Files dragged from the program onto a Nautilus window arrive there: a
// plain drag copies, and a press on one file of a selection of two drags both.
// Nautilus (GTK 4) asks for the file list from a window of its own, which
// Qt's drag source alone refuses (TXdndSelection answers it).
TEST_F(PanelWindowTest, FilesDragOntoNautilus)
{
    if (QStandardPaths::findExecutable("nautilus").isEmpty())
        GTEST_SKIP() << "Nautilus is not installed: no drag onto it tried";
    ASSERT_TRUE(QDir(root).mkpath("from"));
    ASSERT_TRUE(QDir(root).mkpath("nautilus"));
    writeBmp(Path("from/one.bmp"), 20, 10, Qt::blue);
    writeBmp(Path("from/two.bmp"), 20, 10, Qt::blue);
    QPoint firstCell;
    ASSERT_TRUE(ShowAsAProgramWould("from", 2, firstCell));
    const QPoint secondCell =
        Panel().Client()->mapTo(window.get(), Panel().Grid().ImageArea(1).center());
    window->hide();

    // The bus outlives the programs on it.
    const SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "no session bus";
    QProcess source, nautilus;
    const TStopped stopSource{source}, stopNautilus{nautilus};
    // Nautilus on a D-Bus session bus of its own, its settings in memory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    env.insert("GSETTINGS_BACKEND", "memory");
    env.insert("GDK_BACKEND", "x11");
    // No accessibility bus of its own: it would stay on the display after
    // the test (the AT-SPI test reads programs over a bus of its own).
    env.insert("GTK_A11Y", "none");
    env.insert("NO_AT_BRIDGE", "1");
    nautilus.setProcessEnvironment(env);
    nautilus.start("nautilus", {"--new-window", Path("nautilus")});
    source.start(QCoreApplication::applicationDirPath() + "/../vostrel-panel", {Path("from")});
    ASSERT_TRUE(source.waitForStarted() && nautilus.waitForStarted());
    ASSERT_TRUE(PlaceWindow(Path("from"), 0));
    ASSERT_TRUE(PlaceWindow("nautilus", 700));
    ASSERT_TRUE(ScreenShows(firstCell, Qt::blue));
    ASSERT_TRUE(ScreenShows(secondCell, Qt::blue));
    // Both files selected (a click, a Ctrl+click), then a plain drag from the
    // first onto Nautilus's empty file view: Nautilus takes both (moving them
    // within one file system, as it moves its own files).
    ASSERT_TRUE(Xdo(QStringList{"mousemove", "--sync"} + Point(firstCell) +
                    QStringList{"click", "1", "mousemove", "--sync"} + Point(secondCell) +
                    QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl", "sleep", "1"}));
    ASSERT_TRUE(Drag(firstCell, QPoint(700 + 300, 250)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QFile::exists(Path("nautilus/one.bmp")) &&
                   QFile::exists(Path("nautilus/two.bmp"));
        },
        30000));
    EXPECT_EQ(QImage(Path("nautilus/one.bmp")).size(), QSize(20, 10));
    EXPECT_EQ(QImage(Path("nautilus/two.bmp")).size(), QSize(20, 10));
}

// The program opens FFmpeg's libraries only when it reads its first video
// (it does not link them, unlike this test): a video's thumbnail still shows
// its frame.
TEST_F(PanelWindowTest, TheProgramShowsAVideoFrame)
{
    ASSERT_TRUE(QDir(root).mkpath("video"));
    support::SampleVideoFormat format;
    format.width = 160;
    format.height = 120;
    format.frames = 10;
    format.spans = 1;
    format.container = QStringLiteral("mp4");
    support::SampleVideo::Write(Path("video/clip.mp4"), format);
    // Where the program's first cell is, from this process's own window of
    // the same size.
    QPoint firstCell;
    ASSERT_TRUE(ShowAsAProgramWould("video", 1, firstCell));
    window->hide();

    QProcess program;
    const TStopped stop{program};
    program.start(QCoreApplication::applicationDirPath() + "/../vostrel-panel", {Path("video")});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(PlaceWindow(Path("video"), 0));
    EXPECT_TRUE(ScreenShows(firstCell, support::SampleVideo::SpanColour(0)));
    EXPECT_EQ(program.state(), QProcess::Running);
}

// As a file browser: long names cut in the middle keep their end and
// extension, and no empty cells stand after the last file.
TEST_F(PanelWindowTest, LongNamesKeepTheirEndAndOnlyFilesGetCells)
{
    ASSERT_TRUE(QDir(root).mkpath("photos"));
    for (int i = 1; i <= 3; ++i)
        writeBmp(Path(QStringLiteral("photos/20240612_143022_holiday_by_the_lake_%1.bmp").arg(i)),
                 20, 10, Qt::blue);
    ASSERT_TRUE(window->ShowFolder(Path("photos")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Items().Count() == 3; }, 10000));
    for (int i = 0; i < 3; ++i) {
        const QString shown = Panel().ShownCaption(i);
        EXPECT_TRUE(shown.startsWith("20")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("_%1.bmp").arg(i + 1))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    }
    const QImage &grid = Panel().OffscreenBitmap();
    const auto blank = [&](const QRect &rect) {
        return !anyPixel(grid, rect, [](QRgb c) { return c != qRgb(255, 255, 255); });
    };
    EXPECT_FALSE(blank(Panel().Grid().FrameBox(2)));
    ASSERT_GT(Panel().VisibleCount(), 4);
    for (int slot = 3; slot < Panel().VisibleCount(); ++slot)
        EXPECT_TRUE(blank(Panel().Grid().FrameBox(slot))) << slot;
}

// A folder whose entries cannot be read says so instead of calling itself
// empty.
TEST_F(PanelWindowTest, AnUnreadableFolderSaysPermissionDenied)
{
    writeBmp(Path("locked/inside.bmp"), 20, 10, Qt::blue);
    const QByteArray locked = QFile::encodeName(Path("locked"));
    ASSERT_EQ(::chmod(locked.constData(), 0311), 0);
    {
        const TPermissionsEnforced enforced;
        ASSERT_TRUE(window->ShowFolder(Path("locked")));
        EXPECT_TRUE(InFolder(Path("locked")));
        EXPECT_EQ(Panel().Items().Count(), 0);
        EXPECT_EQ(Panel().EmptyText(), TPanelWindow::UnreadableFolderText());
    }
    ASSERT_EQ(::chmod(locked.constData(), 0755), 0);
    ASSERT_TRUE(window->ShowFolder(Path("a/sub")));
    EXPECT_EQ(Panel().EmptyText(), TPanelWindow::EmptyFolderText());
}

// F2 opens the name of a file with the part before its extension selected;
// a folder's name is selected whole.
TEST_F(PanelWindowTest, F2SelectsTheNameWithoutItsExtension)
{
    ASSERT_TRUE(QDir(root).mkpath("a/my.folder"));
    ASSERT_TRUE(window->ShowFolder(Path("a")));
    const struct {
        const char *name;
        const char *selected;
    } cases[] = {{"n07.bmp", "n07"}, {"my.folder", "my.folder"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return IndexOf(c.name) != -1; }, 10000));
        Panel().SelectIndex(IndexOf(c.name), Qt::NoModifier, false);
        ASSERT_TRUE(Key("F2"));
        imgshare::TImgInplaceEdit &editor = *Panel().Editor();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isVisible(); }, 10000));
        EXPECT_EQ(editor.textCursor().selectedText(), c.selected);
        ASSERT_TRUE(Key("Escape"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 10000));
    }
}

// A menu opened by a click and closed by Escape gives the keys back to the
// grid: an arrow key then moves the selection, not the menu bar's highlight.
TEST_F(PanelWindowTest, AfterAMenuClosesByEscapeKeysGoToTheGrid)
{
    Panel().SelectIndex(0, Qt::NoModifier, false);
    QMenuBar &bar = *window->menuBar();
    const QPoint go = bar.mapToGlobal(bar.actionGeometry(bar.actions().first()).center());
    ASSERT_TRUE(Xdo(QStringList{"mousemove", "--sync"} + Point(go) + QStringList{"click", "1"}));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000));
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 10000));
    ASSERT_TRUE(Key("Right"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Panel().SelectionList() == std::vector<int>{1}; }, 10000));
    EXPECT_EQ(bar.activeAction(), nullptr);
}

// Typing a name's start selects the first item so named; keys typed in a
// row extend the name; what matches nothing keeps the selection.
TEST_F(PanelWindowTest, TypingANamesStartSelectsTheFirstMatch)
{
    ASSERT_TRUE(Key("n"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Panel().SelectionList() == std::vector<int>{IndexOf("n00.bmp")}; }, 10000));
    ASSERT_TRUE(Key("2"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Panel().SelectionList() == std::vector<int>{IndexOf("n20.bmp")}; }, 10000));
    ASSERT_TRUE(Key("x"));
    ASSERT_TRUE(Key("Right"));
    // The unmatched key changed nothing: the arrow moved on from n20.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Panel().SelectionList() == std::vector<int>{IndexOf("n21.bmp")}; }, 10000));
    // Case does not matter; after a pause typing starts afresh.
    const viewer::TTypeAheadFind &find = window->TypeAhead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find.Paused(); }, 10000));
    ASSERT_TRUE(Key("S"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Panel().SelectionList() == std::vector<int>{IndexOf("sub")}; }, 10000));
    EXPECT_EQ(find.Sought(), "S");
}

// View > Sort By: by name (natural: 9 before 10), date modified, size and
// type, either way; the order is remembered by the next window.
TEST_F(PanelWindowTest, SortOrdersAreAppliedAndRemembered)
{
    writeBmp(Path("sort/img10.bmp"), 200, 100, Qt::blue);
    writeBmp(Path("sort/img9.bmp"), 20, 10, Qt::blue);
    writeFile(Path("sort/z.txt"), "z");
    setMTime(Path("sort/img10.bmp"), 1000000000);
    setMTime(Path("sort/img9.bmp"), 1100000000);
    setMTime(Path("sort/z.txt"), 1200000000);
    ASSERT_TRUE(window->ShowFolder(Path("sort")));
    const struct {
        imgshare::TSortTypeEx type;
        bool descending;
        const char *order;
    } cases[] = {
        {imgshare::istName, false, "img9.bmp img10.bmp z.txt"},
        {imgshare::istDate, false, "img10.bmp img9.bmp z.txt"},
        {imgshare::istSize, false, "z.txt img9.bmp img10.bmp"},
        {imgshare::istType, false, "img9.bmp img10.bmp z.txt"},
        {imgshare::istName, true, "z.txt img10.bmp img9.bmp"},
        {imgshare::istDate, true, "z.txt img9.bmp img10.bmp"},
    };
    for (const auto &c : cases) {
        window->SetSort(c.type, c.descending);
        EXPECT_EQ(ShownNames(), c.order) << c.type << c.descending;
    }
    TPanelWindow next;
    EXPECT_EQ(next.Panel().SortType(), imgshare::istDate);
    EXPECT_TRUE(next.Panel().Descend());
    window->SetSort(imgshare::istName, false);
}

// Delete moves the selection to the Trash without a question; Ctrl+Z puts it
// back and selects it, except a file whose name was taken meanwhile: that one
// is reported and the new file kept.
TEST_F(PanelWindowTest, DeleteAsksNothingAndCtrlZPutsTheFilesBack)
{
    const TTestPrompts prompts;
    writeFile(Path("a/n01.bmp.keep"), readFile(Path("a/n01.bmp")));
    Panel().SelectIndex(IndexOf("n01.bmp"), Qt::NoModifier, false);
    Panel().SelectIndex(IndexOf("n02.bmp"), Qt::ControlModifier, false);
    ASSERT_TRUE(Key("Delete"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return IndexOf("n01.bmp") == -1 && IndexOf("n02.bmp") == -1 && window->CanUndo(); },
        10000));
    EXPECT_FALSE(QFile::exists(Path("a/n01.bmp")));
    EXPECT_TRUE(prompts.trashAsked.isEmpty());
    writeFile(Path("a/n02.bmp"), "taken");
    ASSERT_TRUE(Key("ctrl+z"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->CanUndo(); }, 10000));
    EXPECT_EQ(readFile(Path("a/n01.bmp")), readFile(Path("a/n01.bmp.keep")));
    EXPECT_EQ(readFile(Path("a/n02.bmp")), "taken");
    EXPECT_EQ(Panel().SelectionList(), std::vector<int>{IndexOf("n01.bmp")});
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("n02.bmp")) << prompts.errors[0].toStdString();
    // Nothing more to undo: a second Ctrl+Z changes nothing.
    EXPECT_FALSE(window->UndoTrash());
}

// Sort By > Date Taken: a photo's EXIF date (as exiftool writes it), the
// modification time for a file without one.
TEST_F(PanelWindowTest, DateTakenSortsByTheExifDateElseTheModificationTime)
{
    const QByteArray jpeg = platform::JpegEncoder(90).encode(solidImage(40, 30, Qt::blue));
    writeFile(Path("taken/exif2010-mtime2023.jpg"), jpeg);
    writeFile(Path("taken/exif2020-mtime2001.jpg"), jpeg);
    writeBmp(Path("taken/mtime2015.bmp"), 20, 10, Qt::blue);
    QProcess exiftool;
    exiftool.start("exiftool",
                   {"-q", "-overwrite_original", "-DateTimeOriginal=2010:05:01 10:00:00",
                    Path("taken/exif2010-mtime2023.jpg"), "-execute",
                    "-DateTimeOriginal=2020:05:01 10:00:00", "-overwrite_original",
                    Path("taken/exif2020-mtime2001.jpg")});
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    ASSERT_EQ(exiftool.exitCode(), 0) << exiftool.readAllStandardError().toStdString();
    setMTime(Path("taken/exif2010-mtime2023.jpg"), 1700000000);
    setMTime(Path("taken/exif2020-mtime2001.jpg"), 1000000000);
    setMTime(Path("taken/mtime2015.bmp"), 1430000000);
    ASSERT_TRUE(window->ShowFolder(Path("taken")));
    window->SetSort(imgshare::istDateTaken, false);
    EXPECT_EQ(ShownNames(), "exif2010-mtime2023.jpg mtime2015.bmp exif2020-mtime2001.jpg");
    window->SetSort(imgshare::istDateTaken, true);
    EXPECT_EQ(ShownNames(), "exif2020-mtime2001.jpg mtime2015.bmp exif2010-mtime2023.jpg");
    window->SetSort(imgshare::istName, false);
}

// The thumbnail size steps with Ctrl+plus and Ctrl+minus and with Ctrl and
// the wheel, up to x-large and no further; each size is made afresh (a large
// picture's thumbnail has the new size's pixels, not the old one's stretched),
// never past the size whose cells still fit the window, and the last size is
// remembered.
TEST_F(PanelWindowTest, TheThumbnailSizeStepsAndIsMadeAtEachSize)
{
    writeBmp(Path("big/square.bmp"), 600, 600, Qt::blue);
    ASSERT_TRUE(window->ShowFolder(Path("big")));
    ASSERT_EQ(window->ThumbnailSize(), 94);
    const auto thumbnailIs = [&](int side) {
        return QTest::qWaitFor(
            [&] {
                return Panel().Items().Count() == 1 &&
                       Panel().Items()[0]->Bitmap().size() == QSize(side, side);
            },
            10000);
    };
    ASSERT_TRUE(thumbnailIs(94));
    const QStringList ctrlWheelUp = QStringList{"mousemove"} + Point(ScreenPointOf(0)) +
                                    QStringList{"keydown", "ctrl", "click", "4", "keyup", "ctrl"};
    const struct {
        QStringList xdo;
        int side;
    } steps[] = {
        {{"key", "--clearmodifiers", "ctrl+plus"}, 128},
        {{"key", "--clearmodifiers", "ctrl+minus"}, 94},
        {{"key", "--clearmodifiers", "ctrl+minus"}, 64},
        {ctrlWheelUp, 94},
        {ctrlWheelUp, 128},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.xdo.join(' ').toStdString());
        ASSERT_TRUE(Xdo(step.xdo));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ThumbnailSize() == step.side; }, 10000));
        EXPECT_EQ(Panel().ViewImage().ImageHeight(), step.side);
        EXPECT_TRUE(thumbnailIs(step.side));
    }
    EXPECT_EQ(TPanelWindow().ThumbnailSize(), 128);
    // Zooming in stops at the largest size whose cells fit the window.
    while (window->Zoom(1)) {
    }
    EXPECT_LT(window->ThumbnailSize(), 512);
    EXPECT_EQ(Panel().VisibleCount(), 1);
    // A larger window takes x-large, and no more.
    window->resize(800, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Client()->height() > 700; }, 10000));
    while (window->Zoom(1)) {
    }
    EXPECT_EQ(window->ThumbnailSize(), 512);
    EXPECT_TRUE(thumbnailIs(512));
    window->SetThumbnailSize(94);
}

// Ctrl+F opens the filter field: what is typed there hides the items whose
// names do not hold it (folders too), and does not go to type-ahead find;
// Escape clears it, closes the field and gives the keys back to the grid.
TEST_F(PanelWindowTest, TheFilterFieldHidesWhatDoesNotMatch)
{
    const int all = Panel().Items().Count();
    ASSERT_TRUE(Key("ctrl+f"));
    QLineEdit &field = window->FilterField();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.isVisible() && field.hasFocus(); }, 10000));
    ASSERT_TRUE(Xdo({"type", "N3"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Items().Count() == 10; }, 10000));
    EXPECT_EQ(IndexOf("n29.bmp"), -1);
    EXPECT_EQ(IndexOf("sub"), -1);
    EXPECT_NE(IndexOf("n35.bmp"), -1);
    EXPECT_TRUE(Panel().SelectionList().empty());
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Items().Count() == all; }, 10000));
    EXPECT_FALSE(field.isVisible());
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panel().hasFocus(); }, 10000));
}
