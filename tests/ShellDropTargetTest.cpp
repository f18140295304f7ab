// The drop target of a folder: effects, refusals, the file work of a drop
// (move, copy, link), conflicts, free names, folder merges and the drop menu;
// the work as a background job: its dialog and Cancel, busy items refused.
#include "platform/shellui/ShellDropTarget.h"
#include "HeldFileJobs.h"
#include "PermissionsEnforced.h"
#include "ShellUiTestSupport.h"
#include "TestSupport.h"
#include "platform/shellui/FileProgress.h"
#include "platform/shellui/ShellClipboard.h"
#include "platform/shellui/ShellFileOperation.h"
#include "platform/shellui/ShellTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/time.h>

using namespace platform;

namespace
{

// Drives drops on a folder against real files below `root`, and checks both the action reported to
// the drag source and what is left on disk. The fixture wraps paths as mime data and sends them
// through enter, over and drop on one target, while `prompts` supplies the user's answers and
// records the questions and errors. Some tests install a writability check or a progress hook that
// is not tied to one object, so it has to be taken out again afterwards. The job tests at the end
// hold the file worker still to look at work that is under way.
constexpr Qt::DropActions All = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

class ShellDropTargetTest : public testsupport::TShellUiTest
{
protected:
    // The base class runs first because `root` is needed for the path. The file sits two levels
    // below src/sub, so that dropping "sub" has to handle a nested folder and not just a flat one.
    void SetUp() override
    {
        TShellUiTest::SetUp();
        testsupport::writeFile(root + "/src/sub/inner/c.bmp", "ccc");
    }
    // The check is set on the class and would outlast the test. The one installed below also
    // refers to a local list of its test, so it must be gone before another test asks it.
    void TearDown() override { TShellDropTarget::SetWritableCheck({}); }

    // Builds the data through the clipboard code, so the drops read file lists in the form that
    // code produces. The caller owns the result and has to keep it alive through the drop.
    static std::unique_ptr<QMimeData> Data(const QStringList &paths)
    {
        return TShellClipboard::MimeData(paths, false);
    }

    // Enters, moves over and drops on `target`: the effect shown, then the drop's.
    std::pair<Qt::DropAction, Qt::DropAction>
    DragAndDrop(const QString &target, const QStringList &paths, Qt::KeyboardModifiers keys,
                Qt::MouseButtons buttons = Qt::LeftButton, Qt::DropActions possible = All)
    {
        // One target object serves the whole sequence, because DragOver gets no data and can only
        // judge by what DragEnter was given. The effect from DragEnter is not returned here; the
        // test of the effects checks it by itself.
        TShellDropTarget t(target);
        const std::unique_ptr<QMimeData> data = Data(paths);
        t.DragEnter(data.get(), keys, buttons, {}, possible);
        const Qt::DropAction shown = t.DragOver(nullptr, keys, buttons, {}, possible);
        return {shown, t.Drop(data.get(), keys, buttons, {}, possible)};
    }
};

// Each row of the table gives a target, the dragged paths, the keys and the actions the source
// allows, with the one effect expected. Nothing is dropped in the table part, so the rows share
// the same files and their order does not matter.
TEST_F(ShellDropTargetTest, EffectsFollowKeysFileSystemsAndWhatTheSourceAllows)
{
    struct TCase {
        const char *name;
        QString target;
        QStringList files;
        Qt::KeyboardModifiers keys;
        Qt::DropActions possible;
        Qt::DropAction effect;
    };
    const QString a = root + "/src/a.bmp";
    const QString sub = root + "/src/sub";
    const QString dst = root + "/dst";
    // Without keys the target may settle for another action: a source that allows only a copy gets
    // a copy where a move is the default. A key is a firm request: Ctrl with a source that allows
    // only a move gives IgnoreAction, not a move. The item's own folder refuses a plain drop,
    // since a move there would change nothing, but takes a copy.
    const TCase cases[] = {
        {"same file system: move", dst, {a}, Qt::NoModifier, All, Qt::MoveAction},
        {"ctrl: copy", dst, {a}, Qt::ControlModifier, All, Qt::CopyAction},
        {"shift: move", dst, {a}, Qt::ShiftModifier, All, Qt::MoveAction},
        {"ctrl+shift: link",
         dst,
         {a},
         Qt::ControlModifier | Qt::ShiftModifier,
         All,
         Qt::LinkAction},
        {"source allows copy only", dst, {a}, Qt::NoModifier, Qt::CopyAction, Qt::CopyAction},
        {"ctrl, source allows move only",
         dst,
         {a},
         Qt::ControlModifier,
         Qt::MoveAction,
         Qt::IgnoreAction},
        {"folder into itself", sub, {sub}, Qt::ControlModifier, All, Qt::IgnoreAction},
        {"folder below itself", sub + "/inner", {sub}, Qt::NoModifier, All, Qt::IgnoreAction},
        {"back into its own folder", root + "/src", {a}, Qt::NoModifier, All, Qt::IgnoreAction},
        {"own folder, ctrl: copy", root + "/src", {a}, Qt::ControlModifier, All, Qt::CopyAction},
        {"missing target", root + "/nowhere", {a}, Qt::NoModifier, All, Qt::IgnoreAction},
        {"a file as target", a, {sub}, Qt::NoModifier, All, Qt::IgnoreAction},
        {"no files", dst, {}, Qt::NoModifier, All, Qt::IgnoreAction},
        {"missing files only", dst, {root + "/gone.bmp"}, Qt::NoModifier, All, Qt::IgnoreAction},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TShellDropTarget t(c.target);
        const std::unique_ptr<QMimeData> data = Data(c.files);
        // Enter and over must agree for each row, although only the first of them receives the
        // data.
        EXPECT_EQ(t.DragEnter(data.get(), c.keys, Qt::LeftButton, {}, c.possible), c.effect);
        EXPECT_EQ(t.DragOver(nullptr, c.keys, Qt::LeftButton, {}, c.possible), c.effect);
    }

    // Data without local files is refused.
    QMimeData web;
    // The data does carry a URL, so the refusal comes from its not being a local file and not from
    // an empty list.
    web.setUrls({QUrl("https://example.org/a.bmp")});
    EXPECT_EQ(TShellDropTarget(dst).DragEnter(&web, {}, Qt::LeftButton, {}, All), Qt::IgnoreAction);

    // A folder that cannot be written is refused. (The tests run as root, which
    // may write anywhere, so the writability check is replaced here.)
    QStringList asked;
    // Installed only after the table has run, since it refuses every folder and would turn all the
    // expected effects into IgnoreAction. It notes each folder it is asked about.
    TShellDropTarget::SetWritableCheck([&asked](const QString &folder) {
        asked.append(folder);
        return false;
    });
    EXPECT_EQ(DragAndDrop(dst, {a}, Qt::NoModifier),
              std::make_pair(Qt::IgnoreAction, Qt::IgnoreAction));
    // Shows that the check was really consulted for the target, so the refusal above cannot have
    // come from some other rule.
    EXPECT_TRUE(asked.contains(dst));
    EXPECT_TRUE(QFileInfo::exists(a));
}

// Why `other` (in /dev/shm) is no folder on another file system than
// `root`; empty when it is one.
QString NotAnotherFileSystem(const QString &root, const QTemporaryDir &other)
{
    // The checks run from the cheapest reason to the decisive one: first whether the folder could
    // be made and written, then whether the device numbers differ. A failed stat also counts as a
    // reason, so a caller skips its test rather than testing a move within one file system by
    // mistake.
    if (!other.isValid() || !QFileInfo(other.path()).isWritable())
        return QStringLiteral("no /dev/shm");
    struct stat a {
    }, b{};
    if (::stat(QFile::encodeName(root).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        return QStringLiteral("/dev/shm and the temporary folder share a file system");
    return {};
}

// The same plain drop that is a move within one file system becomes a copy here, so a move has to
// be asked for with Shift. That move cannot be a simple rename: the tree must be copied and the
// source removed afterwards.
TEST_F(ShellDropTargetTest, AcrossFileSystemsTheDefaultIsACopyAndAMoveKeepsNothingBehind)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vostrel-XXXXXX"));
    if (const QString why = NotAnotherFileSystem(root, other); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    const QString sub = root + "/src/sub";
    // Asks for the effect alone, without a drag, so `sub` is still in place for the real move that
    // follows.
    EXPECT_EQ(TShellDropTarget(other.path()).EffectFor({sub}, Qt::NoModifier, All), Qt::CopyAction);
    EXPECT_EQ(DragAndDrop(other.path(), {sub}, Qt::ShiftModifier),
              std::make_pair(Qt::MoveAction, Qt::MoveAction));
    EXPECT_EQ(testsupport::readFile(other.path() + "/sub/inner/c.bmp"), "ccc");
    EXPECT_FALSE(QFileInfo::exists(sub));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// A move across file systems removes only what it copied, then each folder
// it emptied: a file that arrives in the source during the copy stays, and so
// does its folder. What was moved keeps its times and permissions.
TEST_F(ShellDropTargetTest, AMoveAcrossFileSystemsRemovesOnlyWhatItCopied)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vostrel-XXXXXX"));
    if (const QString why = NotAnotherFileSystem(root, other); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // Big enough for GIO to report progress before it is done.
    const QByteArray big(8 << 20, 'b');
    testsupport::writeFile(root + "/src/folder/big.bin", big);
    const QString small = root + "/src/folder/deep/small.txt";
    testsupport::writeFile(small, "small");
    ASSERT_EQ(::chmod(QFile::encodeName(small).constData(), 0640), 0);
    const QDateTime then = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    const struct timeval times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    // The file is stamped before its folder, and both only after the file was written: creating an
    // entry changes the folder's modification time, while setting the times of a file inside it
    // does not.
    ASSERT_EQ(::utimes(QFile::encodeName(small).constData(), times), 0);
    ASSERT_EQ(::utimes(QFile::encodeName(root + "/src/folder/deep").constData(), times), 0);
    const QString arrived = root + "/src/folder/arrived.txt";
    // Writes the new file at the first progress report, that is, while the copy is under way. The
    // existence test keeps later reports from writing it again. If no report came at all, the file
    // would be missing and the reads of it below would fail.
    const TFileProgress::TUpdateHook previous =
        TFileProgress::SetUpdateHook([&arrived](TFileProgress &) {
            if (!QFileInfo::exists(arrived))
                testsupport::writeFile(arrived, "new");
        });
    // Still reported as a move although the source folder remains: everything that was copied has
    // gone, and the late file was never part of the work.
    EXPECT_EQ(DragAndDrop(other.path(), {root + "/src/folder"}, Qt::ShiftModifier).second,
              Qt::MoveAction);
    // The hook refers to the local `arrived`, so the earlier hook has to be back before this test
    // returns.
    TFileProgress::SetUpdateHook(previous);

    EXPECT_EQ(testsupport::readFile(other.path() + "/folder/big.bin"), big);
    EXPECT_EQ(testsupport::readFile(other.path() + "/folder/deep/small.txt"), "small");
    EXPECT_EQ(testsupport::readFile(arrived), "new");
    // Both big.bin and the emptied "deep" are gone. Only the late file is left, and it is what
    // keeps "folder" itself from being removed.
    EXPECT_EQ(QDir(root + "/src/folder").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"arrived.txt"});
    const QFileInfo moved(other.path() + "/folder/deep/small.txt");
    EXPECT_EQ(moved.lastModified(), then);
    EXPECT_EQ(QFileInfo(other.path() + "/folder/deep").lastModified(), then);
    // The mask keeps the owner, user, group and other digits of Qt's flags. Mode 0640 gives read
    // and write for the owner and read for the group; the user flags repeat the owner's because
    // the process owns the file. A copy made with default permissions would usually differ in the
    // group or other digits.
    EXPECT_EQ(moved.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                QFileDevice::ReadGroup);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// The work in progress has a short name of its own: an item whose name takes
// 247 bytes (81 characters of 3 bytes and an extension) is copied whole.
TEST_F(ShellDropTargetTest, ItemsOfLongNamesAreCopied)
{
    const QString name = QString(81, QChar(0x65E5)) + ".bin";
    // Guards the premise: 81 × 3 + 4 = 247 holds only when file names are encoded as UTF-8.
    ASSERT_EQ(QFile::encodeName(name).size(), 247);
    testsupport::writeFile(root + "/src/" + name, "long");
    // The folder's name takes 247 + 7 = 254 bytes, one short of the usual limit of 255. Adding
    // even a short suffix to it for the unfinished copy would already fail.
    testsupport::writeFile(root + "/src/" + name + "-folder/" + name, "inside");
    EXPECT_EQ(DragAndDrop(root + "/dst", {root + "/src/" + name, root + "/src/" + name + "-folder"},
                          Qt::ControlModifier)
                  .second,
              Qt::CopyAction);
    EXPECT_EQ(testsupport::readFile(root + "/dst/" + name), "long");
    EXPECT_EQ(testsupport::readFile(root + "/dst/" + name + "-folder/" + name), "inside");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// The order of the steps matters: the copy and the links leave the source in place, and the move,
// which takes it away, comes last. Each action has a target folder of its own, so no names clash
// and no conflict question is expected.
TEST_F(ShellDropTargetTest, DropMovesCopiesAndLinks)
{
    const QString a = root + "/src/a.bmp";
    EXPECT_EQ(DragAndDrop(root + "/dst", {a}, Qt::ControlModifier).second, Qt::CopyAction);
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_TRUE(QFileInfo::exists(a));

    ASSERT_TRUE(QDir(root).mkpath("links"));
    EXPECT_EQ(DragAndDrop(root + "/links", {a, root + "/src/sub"},
                          Qt::ControlModifier | Qt::ShiftModifier)
                  .second,
              Qt::LinkAction);
    // The links must hold the full path of the source, since they lie in another folder than the
    // items they point to.
    EXPECT_EQ(QFileInfo(root + "/links/a.bmp").symLinkTarget(), a);
    EXPECT_EQ(QFileInfo(root + "/links/sub").symLinkTarget(), root + "/src/sub");

    ASSERT_TRUE(QDir(root).mkpath("moved"));
    EXPECT_EQ(DragAndDrop(root + "/moved", {a, root + "/src/sub"}, Qt::NoModifier).second,
              Qt::MoveAction);
    EXPECT_EQ(testsupport::readFile(root + "/moved/a.bmp"), "aaa");
    EXPECT_EQ(testsupport::readFile(root + "/moved/sub/inner/c.bmp"), "ccc");
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(root + "/src/sub"));
    EXPECT_TRUE(prompts.conflicts.isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(ShellDropTargetTest, ConflictsAskAndNeverOverwriteUnlessReplaceIsChosen)
{
    // Three drops of the same two files follow one another. The first two must leave everything as
    // it was, otherwise the next one would no longer meet two conflicts.
    const QString a = root + "/src/a.bmp";
    testsupport::writeFile(root + "/dst/a.bmp", "old");
    testsupport::writeFile(root + "/src/b.bmp", "bbb");
    testsupport::writeFile(root + "/dst/b.bmp", "old b");

    // Skip (the default answer) for both: nothing was done, nothing changed.
    EXPECT_EQ(DragAndDrop(root + "/dst", {a, root + "/src/b.bmp"}, Qt::NoModifier).second,
              Qt::IgnoreAction);
    ASSERT_EQ(prompts.conflicts.size(), 2);
    // The question names the source first and the existing item second.
    EXPECT_EQ(prompts.conflicts.front(), qMakePair(a, root + "/dst/a.bmp"));
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "old");
    EXPECT_TRUE(QFileInfo::exists(a));

    // Cancel at the first conflict stops before the second item.
    prompts.conflicts.clear();
    // Only one answer is supplied and only one question may be asked: after Cancel the second file
    // must not even be looked at as a conflict.
    prompts.conflictAnswers = {TConflictAnswer::Cancel};
    EXPECT_EQ(DragAndDrop(root + "/dst", {a, root + "/src/b.bmp"}, Qt::NoModifier).second,
              Qt::IgnoreAction);
    EXPECT_EQ(prompts.conflicts.size(), 1);
    EXPECT_EQ(testsupport::readFile(root + "/dst/b.bmp"), "old b");

    // Replace for the first, Skip for the second: a move that left an item
    // behind is not reported as a move.
    prompts.conflicts.clear();
    // The answers are used in the order of the items: a.bmp takes the first and b.bmp the second.
    // So a.bmp really moves, yet the drop as a whole reports IgnoreAction.
    prompts.conflictAnswers = {TConflictAnswer::Replace, TConflictAnswer::Skip};
    EXPECT_EQ(DragAndDrop(root + "/dst", {a, root + "/src/b.bmp"}, Qt::NoModifier).second,
              Qt::IgnoreAction);
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(testsupport::readFile(root + "/dst/b.bmp"), "old b");
    EXPECT_EQ(testsupport::readFile(root + "/src/b.bmp"), "bbb");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// Merging works entry by entry: inner/c.bmp has no counterpart and moves without a question, while
// d.bmp meets an old file and is asked about separately. Agreeing to merge the folder is therefore
// no consent to overwrite the files in it.
TEST_F(ShellDropTargetTest, FolderMeetingAFolderIsMergedAndAMoveKeepsWhatWasSkipped)
{
    testsupport::writeFile(root + "/src/sub/d.bmp", "ddd");
    testsupport::writeFile(root + "/dst/sub/d.bmp", "old d");
    // "sub" exists: Replace merges; "d.bmp" inside exists: Skip.
    prompts.conflictAnswers = {TConflictAnswer::Replace, TConflictAnswer::Skip};
    EXPECT_EQ(DragAndDrop(root + "/dst", {root + "/src/sub"}, Qt::ShiftModifier).second,
              Qt::IgnoreAction); // the folder could not be moved whole
    ASSERT_EQ(prompts.conflicts.size(), 2);
    // The second question concerns the file inside, which shows that the answer for "sub" was not
    // carried over to its contents.
    EXPECT_EQ(prompts.conflicts.at(1).second, root + "/dst/sub/d.bmp");
    EXPECT_EQ(testsupport::readFile(root + "/dst/sub/inner/c.bmp"), "ccc");
    EXPECT_EQ(testsupport::readFile(root + "/dst/sub/d.bmp"), "old d");
    // The skipped file stays where it was, with its folder; what moved is gone.
    EXPECT_EQ(testsupport::readFile(root + "/src/sub/d.bmp"), "ddd");
    EXPECT_FALSE(QFileInfo::exists(root + "/src/sub/inner"));
}

TEST_F(ShellDropTargetTest, CopyIntoTheSameFolderGetsAFreeName)
{
    const QString a = root + "/src/a.bmp";
    // The same drop is made twice. The first takes "a (copy).bmp"; the second finds that name in
    // use and counts on to "a (copy 2).bmp". The number goes before the extension, so the file
    // keeps its type.
    for (const char *expected : {"a (copy).bmp", "a (copy 2).bmp"}) {
        EXPECT_EQ(DragAndDrop(root + "/src", {a}, Qt::ControlModifier).second, Qt::CopyAction);
        EXPECT_EQ(testsupport::readFile(root + "/src/" + expected), "aaa") << expected;
    }
    // A dot in a folder's name starts no extension: the copy is called "x.d (copy)" and not "x
    // (copy).d".
    testsupport::writeFile(root + "/src/x.d/e.bmp", "eee");
    EXPECT_EQ(DragAndDrop(root + "/src", {root + "/src/x.d"}, Qt::ControlModifier).second,
              Qt::CopyAction);
    EXPECT_EQ(testsupport::readFile(root + "/src/x.d (copy)/e.bmp"), "eee");
    // A leading dot starts no extension either. Otherwise the whole name would count as the
    // extension and the addition would be put in front of it.
    EXPECT_EQ(TShellFileOperation::FreeName(root + "/src", ".hidden", false, "copy"),
              ".hidden (copy)");
    EXPECT_TRUE(prompts.conflicts.isEmpty());
}

TEST_F(ShellDropTargetTest, RightButtonDropAsksForTheAction)
{
    const QString a = root + "/src/a.bmp";
    prompts.dropAnswer = Qt::IgnoreAction; // Cancel
    EXPECT_EQ(DragAndDrop(root + "/dst", {a}, Qt::NoModifier, Qt::RightButton).second,
              Qt::IgnoreAction);
    ASSERT_EQ(prompts.dropAsked.size(), 1);
    // The question carries the permitted actions and the one a plain drop would have taken, here a
    // move, as both folders are on one file system.
    EXPECT_EQ(prompts.dropAsked.front(), qMakePair(All, Qt::MoveAction));
    EXPECT_FALSE(QFileInfo::exists(root + "/dst/a.bmp"));

    // The answer overrides the suggested move, so the file stays in src and only a link appears in
    // the target.
    prompts.dropAnswer = Qt::LinkAction;
    EXPECT_EQ(DragAndDrop(root + "/dst", {a}, Qt::NoModifier, Qt::RightButton).second,
              Qt::LinkAction);
    EXPECT_EQ(QFileInfo(root + "/dst/a.bmp").symLinkTarget(), a);

    // Only what the source allows is offered, and an answer outside it does nothing.
    prompts.dropAnswer = Qt::MoveAction;
    EXPECT_EQ(
        DragAndDrop(root + "/dst", {a}, Qt::NoModifier, Qt::RightButton, Qt::CopyAction).second,
        Qt::IgnoreAction);
    EXPECT_EQ(prompts.dropAsked.back().first, Qt::DropActions(Qt::CopyAction));
}

} // namespace

// The hook cancels each piece of work at its first progress report, in the middle of the data.
// Every way of writing a file is tried under it: a new file, a replacement, a file within a folder
// and, where possible, a move to /dev/shm. None may report success, leave a partial item or harm a
// source.
TEST_F(ShellDropTargetTest, ACancelledCopyOrMoveLeavesNothingUnderTheFinalName)
{
    // Big enough for GIO to report progress before it is done.
    const QByteArray big(8 << 20, 'b');
    testsupport::writeFile(root + "/src/big.bin", big);
    testsupport::writeFile(root + "/keep/big.bin", "old");
    const TFileProgress::TUpdateHook previous =
        TFileProgress::SetUpdateHook([](TFileProgress &progress) { progress.Cancel(); });
    // A new file, and a confirmed Replace of an existing one.
    EXPECT_EQ(DragAndDrop(root + "/dst", {root + "/src/big.bin"}, Qt::ControlModifier).second,
              Qt::IgnoreAction);
    // The user has agreed to the replacement, but the old file must survive until the new one is
    // complete. Writing straight into it would lose "old" on a cancel.
    prompts.conflictAnswers = {TConflictAnswer::Replace};
    EXPECT_EQ(DragAndDrop(root + "/keep", {root + "/src/big.bin"}, Qt::ControlModifier).second,
              Qt::IgnoreAction);
    // A folder that holds it.
    testsupport::writeFile(root + "/src/folder/big.bin", big);
    EXPECT_EQ(DragAndDrop(root + "/dst", {root + "/src/folder"}, Qt::ControlModifier).second,
              Qt::IgnoreAction);
    QTemporaryDir other(QStringLiteral("/dev/shm/vostrel-XXXXXX"));
    const bool otherDevice = other.isValid() && QFileInfo(other.path()).isWritable();
    // Without a usable /dev/shm just this step is left out, and the rest of the test still runs.
    if (otherDevice) { // a move across file systems is a copy first
        EXPECT_EQ(DragAndDrop(other.path(), {root + "/src/big.bin"}, Qt::ShiftModifier).second,
                  Qt::IgnoreAction);
    }
    TFileProgress::SetUpdateHook(previous);

    // Hidden and system entries are listed too, so that an unfinished working file under a dot
    // name would be noticed and not only one under the final name.
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_TRUE(QDir(root + "/dst").entryList(everything).isEmpty())
        << QDir(root + "/dst").entryList(everything).join(' ').toStdString();
    EXPECT_EQ(QDir(root + "/keep").entryList(everything), QStringList{"big.bin"});
    EXPECT_EQ(testsupport::readFile(root + "/keep/big.bin"), "old");
    EXPECT_EQ(testsupport::readFile(root + "/src/big.bin"), big);
    EXPECT_EQ(testsupport::readFile(root + "/src/folder/big.bin"), big);
    if (otherDevice) {
        EXPECT_TRUE(QDir(other.path()).entryList(everything).isEmpty());
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// A folder that cannot be listed could easily be taken for an empty one. The copy would then look
// complete, and a move would go on to delete a source whose contents were never read. Both ways
// are tried, and each must fail as a whole.
TEST_F(ShellDropTargetTest, AnUnreadableFolderIsAReportedFailureAndAMoveKeepsItsSource)
{
    testsupport::writeFile(root + "/src/sub/locked/secret.bmp", "sss");
    const QByteArray locked = QFile::encodeName(root + "/src/sub/locked");
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    QTemporaryDir other(QStringLiteral("/dev/shm/vostrel-XXXXXX"));
    {
        // Mode 0 alone does not stop root, as which these tests run, from reading the folder. The
        // object lives just for this block, around the two drops that must meet the refusal.
        const testsupport::TPermissionsEnforced enforced;
        EXPECT_EQ(DragAndDrop(root + "/dst", {root + "/src/sub"}, Qt::ControlModifier).second,
                  Qt::IgnoreAction);
        if (other.isValid()) {
            EXPECT_EQ(DragAndDrop(other.path(), {root + "/src/sub"}, Qt::ShiftModifier).second,
                      Qt::IgnoreAction);
        }
    }
    // The mode has to be restored before the checks below read the file in the folder, and so that
    // the tree can be cleaned up afterwards.
    ASSERT_EQ(::chmod(locked.constData(), 0700), 0);
    // Never an empty copy passed off as the folder; the source stays whole.
    EXPECT_FALSE(QFileInfo::exists(root + "/dst/sub"));
    if (other.isValid()) {
        EXPECT_FALSE(QFileInfo::exists(other.path() + "/sub"));
    }
    EXPECT_EQ(testsupport::readFile(root + "/src/sub/locked/secret.bmp"), "sss");
    EXPECT_EQ(testsupport::readFile(root + "/src/sub/inner/c.bmp"), "ccc");
    // One error for each failed drop: the copy into dst and, if /dev/shm could be used, the move
    // to it. The message has to name the folder that could not be read, not just the dropped one.
    ASSERT_EQ(prompts.errors.size(), other.isValid() ? 2 : 1);
    EXPECT_TRUE(prompts.errors.front().contains("locked")) << prompts.errors.front().toStdString();
}

// Path comparison cannot tell that two different paths lead to one file. Clearing the target for a
// replacement could then destroy the very data that was to be copied, so such a drop must end in
// an error for moves and copies alike.
TEST_F(ShellDropTargetTest, AnItemNeverReplacesItselfReachedByAnotherPath)
{
    const QString a = root + "/src/a.bmp";
    // dst/a.bmp is the same file as src/a.bmp (as a bind mount would show it).
    ASSERT_EQ(::link(QFile::encodeName(a).constData(),
                     QFile::encodeName(root + "/dst/a.bmp").constData()),
              0);
    for (const Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        // Replace is kept ready so that a question, if one were asked, would be answered in the
        // most harmful way. The empty conflict list at the end shows that the item is refused
        // before any question.
        prompts.conflictAnswers = {TConflictAnswer::Replace};
        EXPECT_EQ(DragAndDrop(root + "/dst", {a}, keys).second, Qt::IgnoreAction);
        EXPECT_EQ(testsupport::readFile(a), "aaa");
        EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    }
    // A link to the file it would replace.
    ASSERT_TRUE(QDir(root).mkpath("links"));
    // Here the source is a link to the target. Replacing dst/a.bmp with a copy of that link would
    // leave a link that points to itself, and the contents would be lost.
    ASSERT_TRUE(QFile::link(root + "/dst/a.bmp", root + "/links/a.bmp"));
    prompts.conflictAnswers = {TConflictAnswer::Replace};
    EXPECT_EQ(DragAndDrop(root + "/dst", {root + "/links/a.bmp"}, Qt::ControlModifier).second,
              Qt::IgnoreAction);
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_FALSE(QFileInfo(root + "/dst/a.bmp").isSymLink());
    EXPECT_TRUE(prompts.conflicts.isEmpty());
    // One error for the move, one for the copy and one for the link.
    ASSERT_EQ(prompts.errors.size(), 3);
    EXPECT_TRUE(prompts.errors.front().contains("same file"))
        << prompts.errors.front().toStdString();
}

// With the worker held still, the test can examine the state in between: the caller is free again,
// the dialog is up, events run and nothing is visible in the target. Only then does it cancel and
// let the worker go on.
TEST_F(ShellDropTargetTest, AFileJobRunsInTheBackgroundAndCancelsFromItsDialog)
{
    testsupport::THeldFileJobs held;
    std::optional<TShellFileOperation::TResult> ended;
    const std::shared_ptr<TFileJob> job =
        TShellFileOperation(TFileOp::Copy, root + "/dst")
            .Start({root + "/src/a.bmp"}, [&ended](const auto &r) { ended = r; });
    ASSERT_NE(job, nullptr);
    // The worker cannot finish: the caller is back after a short wait, and
    // the progress dialog with Cancel is up.
    EXPECT_FALSE(job->WaitBriefly());
    // The worker must have reached the point where it is held. Before that, the checks below could
    // pass merely because the job had not begun.
    ASSERT_TRUE(held.WaitUntilHeld());
    ASSERT_NE(job->Dialog(), nullptr);
    EXPECT_TRUE(job->Dialog()->isVisible());
    // The user-interface thread runs its events meanwhile.
    bool fired = false;
    QTimer::singleShot(1, [&fired] { fired = true; });
    // The wait processes events, so the timer can fire only if the file job does not block this
    // thread.
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 5000));
    EXPECT_FALSE(job->Ended());
    EXPECT_FALSE(QFileInfo::exists(root + "/dst/a.bmp"));

    const QList<QPushButton *> buttons = job->Dialog()->findChildren<QPushButton *>();
    // Exactly one button makes sure that the click below goes to Cancel.
    ASSERT_EQ(buttons.size(), 1);
    buttons.front()->click();
    // Released only after the click: the file has three bytes, and the other way round the copy
    // could be complete before the cancel arrived.
    held.Release();
    ASSERT_TRUE(QTest::qWaitFor([&job] { return job->Ended(); }, 10000));
    ASSERT_TRUE(ended.has_value());
    // The end callback has to tell a cancel from a failure: it is marked as cancelled, counts no
    // item as done, and no error is shown.
    EXPECT_TRUE(ended->cancelled);
    EXPECT_EQ(ended->done, 0);
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_TRUE(QDir(root + "/dst").entryList(everything).isEmpty())
        << QDir(root + "/dst").entryList(everything).join(' ').toStdString();
    EXPECT_EQ(testsupport::readFile(root + "/src/a.bmp"), "aaa");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // The dialog goes away with the end of the work, even though the test still holds the job
    // itself.
    EXPECT_EQ(job->Dialog(), nullptr);
    EXPECT_EQ(TFileJob::RunningCount(), 0);
}

// The held job copies src/a.bmp into dst. As long as it runs, its source, the folders around its
// source and target and the file it is about to create are all claimed. Unrelated items can still
// be worked on, and the claims end with the job.
TEST_F(ShellDropTargetTest, WorkOnTheItemsOfARunningJobIsRefused)
{
    testsupport::writeFile(root + "/src/b.bmp", "bbb");
    testsupport::writeFile(root + "/src/c.bmp", "ccc");
    testsupport::THeldFileJobs held;
    const std::shared_ptr<TFileJob> job =
        TShellFileOperation(TFileOp::Copy, root + "/dst").Start({root + "/src/a.bmp"}, {});
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(held.WaitUntilHeld());
    struct TCase {
        const char *name;
        std::function<bool()> run; // true when the work was done
    };
    // The rows cover work on the source itself, on the folder above it, on the target folder and
    // on the path still to be written. A second copy of the source would only read it, yet that is
    // refused as well.
    const TCase refused[] = {
        {"a move of the file",
         [&] {
             return TShellFileOperation(TFileOp::Move, root).Run({root + "/src/a.bmp"}).done > 0;
         }},
        {"a drop of the file elsewhere",
         [&] {
             return DragAndDrop(root, {root + "/src/a.bmp"}, Qt::ControlModifier).second !=
                    Qt::IgnoreAction;
         }},
        {"the file to the Trash", [&] { return TShellTrash::Delete({root + "/src/a.bmp"}); }},
        {"the folder holding it to the Trash",
         [&] { return TShellTrash::Delete({root + "/src"}); }},
        {"the target folder to the Trash", [&] { return TShellTrash::Delete({root + "/dst"}); }},
        {"another file onto its place in the target",
         [&] {
             // A different source with the same file name, so the clash is over dst/a.bmp, which
             // the running job is going to write.
             testsupport::writeFile(root + "/other/a.bmp", "other");
             return TShellFileOperation(TFileOp::Copy, root + "/dst")
                        .Run({root + "/other/a.bmp"})
                        .done > 0;
         }},
    };
    for (const TCase &c : refused) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the single error expected below is the one this case
        // caused.
        prompts.errors.clear();
        EXPECT_FALSE(c.run());
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors.front().contains("is in use by a file operation"))
            << prompts.errors.front().toStdString();
    }
    EXPECT_TRUE(prompts.trashAsked.isEmpty()); // refused before asking
    EXPECT_EQ(testsupport::readFile(root + "/src/a.bmp"), "aaa");
    // Other items are free: a drop of them starts beside the held job. Its
    // source is not told of a move that is still running, only its end is.
    prompts.errors.clear();
    const std::unique_ptr<QMimeData> data = Data({root + "/src/b.bmp"});
    TShellDropTarget target(root + "/dst");
    std::optional<Qt::DropAction> moved;
    // The immediate answer is IgnoreAction, because a source that is told of a move may delete its
    // originals, and here they may not have been read yet. The callback reports the move later,
    // when the files have arrived.
    EXPECT_EQ(target.StartDrop(data.get(), Qt::ShiftModifier, Qt::LeftButton, {}, All,
                               [&moved](Qt::DropAction action) { moved = action; }),
              Qt::IgnoreAction);
    // Both the held copy and the new move are counted, which shows that the second was started and
    // did not wait for the first to end.
    EXPECT_EQ(TFileJob::RunningCount(), 2);
    held.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TFileJob::RunningCount() == 0; }, 10000));
    // An unset value does not equal MoveAction, so this also proves that the callback was called.
    EXPECT_EQ(moved, Qt::MoveAction);
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_EQ(testsupport::readFile(root + "/dst/b.bmp"), "bbb");
    EXPECT_FALSE(QFileInfo::exists(root + "/src/b.bmp"));
    // Once ended, the items are free again.
    EXPECT_TRUE(TShellTrash::Delete({root + "/src/a.bmp"}));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}
