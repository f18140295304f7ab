// The shell's clipboard formats, the data object of a drop, the context menu
// object (entries, flags, identity, verbs) and delete to the Trash.
#include "platform/shellui/ShellClipboard.h"
#include "ShellUiTestSupport.h"
#include "TestSupport.h"
#include "imgshare/FileDataObject.h"
#include "platform/core/FileNameBytes.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/MimeApps.h"
#include "platform/shellui/ShellContextMenu.h"
#include "platform/shellui/ShellDataObject.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::TUserDirsEnvironment;

namespace
{

// Where the default BMP application of the tests puts the files it opens.
QString Opened()
{
    // InstallTestApps creates this folder up front, because cp needs an existing directory as its
    // target when it is handed several files.
    return TUserDirsEnvironment::DataHome() + "/opened";
}

// Two applications for BMP pictures, the editor the default one. GIO reads
// the desktop entries once, so they are written before main runs the tests.
bool InstallTestApps()
{
    // The trailing slash lets the file names below be appended directly.
    const QString apps = TUserDirsEnvironment::DataHome() + "/applications/";
    // The part both entries share. Each write below adds its own Exec and Name lines, which still
    // belong to the [Desktop Entry] group because no other group header comes between.
    const QByteArray entry = "[Desktop Entry]\nType=Application\nMimeType=image/bmp;\n";
    // The default application copies what it opens to Opened(), so a test sees it ran.
    const QByteArray copies = "Exec=cp %F " + QFile::encodeName(Opened()) + "/\n";
    // QFile::open creates a missing file but not a missing folder, so all three folders have to
    // exist before anything is opened.
    QDir().mkpath(apps);
    QDir().mkpath(Opened());
    QDir().mkpath(TUserDirsEnvironment::ConfigHome());
    QFile viewer(apps + "vostrel-viewer.desktop");
    QFile editor(apps + "vostrel-editor.desktop");
    // The index that update-desktop-database writes beside the entries.
    QFile index(apps + "mimeinfo.cache");
    // The cache below lists the viewer first, so an editor that comes out as the default can only
    // have been chosen by this file.
    QFile defaults(TUserDirsEnvironment::ConfigHome() + "/mimeapps.list");
    // The chain stops at the first open or write that fails and yields false. The QFile objects
    // flush and close when they go out of scope, so the files are complete once the function has
    // returned.
    return viewer.open(QIODevice::WriteOnly) &&
           viewer.write(entry + "Exec=true %F\nName=Viewer\n") > 0 &&
           editor.open(QIODevice::WriteOnly) &&
           editor.write(entry + copies + "Name=Editor\n") > 0 && index.open(QIODevice::WriteOnly) &&
           index.write("[MIME Cache]\nimage/bmp=vostrel-viewer.desktop;vostrel-editor.desktop;\n") >
               0 &&
           defaults.open(QIODevice::WriteOnly) &&
           defaults.write("[Default Applications]\nimage/bmp=vostrel-editor.desktop\n") > 0;
}

// Set during static initialisation, where no test is running that could fail. The result is
// therefore kept, and the tests that need the applications assert it first.
const bool AppsInstalled = InstallTestApps();

// Fixture that swaps both launchers for recorders, so choosing an entry normally starts no program
// but leaves its paths in `opened` or `launched`. A test that wants real launches sets empty
// launchers itself; TearDown puts the earlier ones back either way.
class ShellClipboardTest : public testsupport::TShellUiTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since `root` is used right after it.
        TShellUiTest::SetUp();
        testsupport::writeFile(root + "/src/b.bmp", "bbb");
        // The clipboard belongs to the whole process, so it is emptied before and after each test;
        // otherwise files left by one test would make "Paste" appear in another.
        QGuiApplication::clipboard()->clear();
        // SetLauncher hands back the launcher it replaces, which is kept for TearDown. Returning
        // true from the recorder makes the launch count as successful.
        previousLauncher = TShellLauncher::SetLauncher([this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
        previousAppLauncher =
            TMimeApps::SetLauncher([this](const QString &id, const QStringList &p) {
                // One string per launch, with the paths joined by commas: two files opened
                // together give "id:path1,path2", while two separate launches would give two
                // strings.
                launched.append(id + ":" + p.join(','));
                return true;
            });
    }
    void TearDown() override
    {
        // The recorders capture `this`, so they must be taken out before the fixture is destroyed.
        TShellLauncher::SetLauncher(previousLauncher);
        TMimeApps::SetLauncher(previousAppLauncher);
        QGuiApplication::clipboard()->clear();
    }

    // The context menu object of some children of `folder` (names relative to it).
    std::unique_ptr<TShellContextMenu> MenuOf(const QString &folder, const QStringList &names)
    {
        // The temporary PIDL lives until the end of this full expression, which is long enough for
        // the call.
        std::shared_ptr<TShellFolder> f = TShellFolder::Desktop()->BindToObject(
            TShellFolder::Desktop()->ParseDisplayName(folder).get());
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a pointer.
        EXPECT_TRUE(f);
        std::vector<TPidl> pidls;
        // `raw` only borrows what `pidls` owns. Both vectors are gone when this function returns,
        // so the menu object has to take over what it needs while it is constructed.
        std::vector<const std::uint8_t *> raw;
        for (const QString &name : names) {
            pidls.push_back(f->ParseDisplayName(folder + "/" + name));
            raw.push_back(pidls.back().get());
        }
        return std::make_unique<TShellContextMenu>(f, raw.data(), int(raw.size()));
    }

    static QStringList Texts(const QMenu &menu)
    {
        // Separators become "-", so the order and grouping of a whole menu can be compared as one
        // list.
        QStringList texts;
        for (const QAction *a : menu.actions())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

    // Local paths that reached the shell launcher, in order. They pile up until cleared, so a test
    // that opens repeatedly has to empty the list between rounds.
    QStringList opened;
    QStringList launched;
    TShellLauncher::TLaunchFn previousLauncher;
    TMimeApps::TLaunchFn previousAppLauncher;
};

TEST_F(ShellClipboardTest, PayloadsAreWrittenAsFileManagersWriteThem)
{
    // A space, a non-ASCII letter and a "#" all need escaping: the space becomes %20, the letter's
    // two bytes %C3%BC, and "#" becomes %23, as it would otherwise start a URI fragment.
    const QStringList paths = {"/tmp/x/a b.bmp", QString::fromUtf8("/tmp/x/\xC3\xBC#1.jpg")};
    const std::unique_ptr<QMimeData> cut = TShellClipboard::MimeData(paths, true);
    // In text/uri-list every line ends with CR LF, the last one too.
    EXPECT_EQ(cut->data("text/uri-list"),
              QByteArray("file:///tmp/x/a%20b.bmp\r\nfile:///tmp/x/%C3%BC%231.jpg\r\n"));
    // This format starts with a line holding the verb, separates lines with a bare LF and has no
    // line break at the end.
    EXPECT_EQ(cut->data("x-special/gnome-copied-files"),
              QByteArray("cut\nfile:///tmp/x/a%20b.bmp\nfile:///tmp/x/%C3%BC%231.jpg"));
    EXPECT_EQ(cut->data("application/x-kde-cutselection"), QByteArray("1"));

    const std::unique_ptr<QMimeData> copy = TShellClipboard::MimeData(paths, false);
    EXPECT_EQ(copy->data("x-special/gnome-copied-files"),
              QByteArray("copy\nfile:///tmp/x/a%20b.bmp\nfile:///tmp/x/%C3%BC%231.jpg"));
    // The KDE marker is left out for a copy rather than written as "0".
    EXPECT_FALSE(copy->hasFormat("application/x-kde-cutselection"));
    // Reading back undoes the escaping and gives the same paths in the same order.
    EXPECT_EQ(TShellClipboard::LocalFiles(copy.get()), paths);
    EXPECT_FALSE(TShellClipboard::IsCut(copy.get()));
    EXPECT_TRUE(TShellClipboard::IsCut(cut.get()));
}

// Names are bytes: whatever is not valid UTF-8 survives the way through a
// QString and into a URI and back, and is shown as U+FFFD.
TEST_F(ShellClipboardTest, FileNamesKeepTheirBytes)
{
    struct TCase {
        const char *what;
        QByteArray bytes;
        const char *uri;   // of "/" + bytes
        const char *shown; // UTF-8
    };
    // The invalid cases show one U+FFFD per bad byte. E2 82 starts a three-byte sequence that "x"
    // breaks off, so two marks and then "x" appear. C0 AF is an overlong "/" and must not turn
    // into a separator. ED B3 A9 would decode to the surrogate U+DCE9, and F4 90 80 80 to
    // 0x110000, one past the last code point.
    const TCase cases[] = {
        {"ASCII", "a b#1.bmp", "file:///a%20b%231.bmp", "a b#1.bmp"},
        {"UTF-8 of 2, 3 and 4 bytes", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x93\xB7",
         "file:///%C3%BC%E2%82%AC%F0%9F%93%B7", "\u00FC\u20AC\U0001F4F7"},
        {"Latin-1", "caf\xE9.jpg", "file:///caf%E9.jpg", "caf\uFFFD.jpg"},
        {"cut sequence, then ASCII", "\xE2\x82x", "file:///%E2%82x", "\uFFFD\uFFFDx"},
        {"overlong slash", "\xC0\xAF", "file:///%C0%AF", "\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xB3\xA9", "file:///%ED%B3%A9", "\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "file:///%F4%90%80%80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The leading "/" makes each name an absolute path, which a file URI needs. From here the
        // same text is checked as bytes, as shown text, as a URI and through the clipboard.
        const QString path = FileNameText("/" + c.bytes);
        EXPECT_EQ(FileNameBytes(path), "/" + c.bytes);
        EXPECT_EQ(FileNameShown(path), "/" + QString::fromUtf8(c.shown));
        EXPECT_EQ(FileUri(path), QByteArray(c.uri));
        EXPECT_EQ(PathOfFileUri(c.uri), path);
        const std::unique_ptr<QMimeData> data = TShellClipboard::MimeData({path}, false);
        EXPECT_EQ(TShellClipboard::LocalFiles(data.get()), QStringList{path});
    }
}

TEST_F(ShellClipboardTest, ReadingKeepsLocalFilesWholeAndInOrder)
{
    // The name has 304 characters, more than the 255 bytes that common Linux file systems allow
    // and more than the 260 of MAX_PATH. It is only passed around as text; no such file is
    // created.
    const QString longName = "/tmp/" + QString(300, 'n') + ".bmp";
    struct TCase {
        const char *name;
        const char *format;
        QByteArray payload;
        QStringList files;
        bool cut;
    };
    // The first list names b before a, so sorting would be noticed. Its http URL and the file URL
    // with host "server" are dropped, whereas "localhost" counts as this machine. In the second
    // case the first line is the verb, not a file, and %20 is decoded to a space.
    const TCase cases[] = {
        {"uri list, foreign urls skipped",
         "text/uri-list",
         "file:///b/2.bmp\r\nhttp://host/x.bmp\r\nfile://server/share/y.bmp\r\n"
         "file://localhost/a/1.bmp\r\n",
         {"/b/2.bmp", "/a/1.bmp"},
         false},
        {"gnome files only, cut",
         "x-special/gnome-copied-files",
         "cut\nfile:///c/3.bmp\nfile:///c/%20.bmp",
         {"/c/3.bmp", "/c/ .bmp"},
         true},
        {"long name taken whole",
         "text/uri-list",
         QUrl::fromLocalFile(longName).toEncoded(),
         {longName},
         false},
        {"no file list", "text/plain", "/tmp/a.bmp", {}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(c.format, c.payload);
        EXPECT_EQ(TShellClipboard::LocalFiles(&data), c.files);
        EXPECT_EQ(TShellClipboard::IsCut(&data), c.cut);
        // The panel's own reader has to agree with TShellClipboard on the same data, including an
        // empty result when there is no file list.
        const imgshare::TFileDataObject files(&data);
        EXPECT_EQ(files.Count(), c.files.size());
        EXPECT_EQ(files.Files(), c.files);
    }
    // Null data counts as no files.
    EXPECT_EQ(imgshare::TFileDataObject(nullptr).Count(), 0);
}

TEST_F(ShellClipboardTest, SelectionDataObjectHoldsCopiesOfThePaths)
{
    std::shared_ptr<TShellFolder> folder = TShellFolder::Desktop()->BindToObject(
        TShellFolder::Desktop()->ParseDisplayName(root + "/src").get());
    ASSERT_TRUE(folder);
    std::unique_ptr<QMimeData> data;
    {
        TPidl a = folder->ParseDisplayName(root + "/src/a.bmp");
        TPidl b = folder->ParseDisplayName(root + "/src/b.bmp");
        // b comes before a, so the check below also proves that the order of the array is kept and
        // the paths are not sorted by name.
        const std::uint8_t *pidls[] = {b.get(), a.get()};
        data = TShellDataObject::Create(*folder, pidls, 2);
    } // the PIDLs are gone; the data keeps its own paths
    ASSERT_TRUE(data);
    EXPECT_EQ(TShellClipboard::LocalFiles(data.get()),
              QStringList({root + "/src/b.bmp", root + "/src/a.bmp"}));
    // A data object made from a selection stands for a copy unless it is marked as cut.
    EXPECT_FALSE(TShellClipboard::IsCut(data.get()));
}

TEST_F(ShellClipboardTest, MenuEntriesFollowTheFlags)
{
    struct TCase {
        std::uint32_t flags;
        QStringList texts;
        bool bold;
    };
    // The separators are part of the expected list and also of the count that QueryContextMenu
    // returns: six here, not four.
    const QStringList normal = {"Open", "-", "Cut", "Copy", "-", "Move to Trash"};
    // CMF_DEFAULTONLY wins over CMF_CANRENAME, so "Rename" is not added in the fourth case. In the
    // last one CMF_NODEFAULT only takes away the bold type, and the other three flags leave the
    // entries as they are.
    const TCase cases[] = {
        {CMF_NORMAL, normal, true},
        {CMF_DEFAULTONLY, {"Open"}, true},
        {CMF_CANRENAME, normal + QStringList{"Rename"}, true},
        {CMF_DEFAULTONLY | CMF_CANRENAME, {"Open"}, true},
        {CMF_NODEFAULT | CMF_EXPLORE | CMF_VERBSONLY | CMF_NOVERBS, normal, false},
    };
    // An unknown kind of file has no applications, so no "Open With".
    testsupport::writeFile(root + "/src/c.vostrel-unknown", "c");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.flags);
        // Each case gets a new menu object and a new menu, so no entries from the case before are
        // counted.
        auto shell = MenuOf(root + "/src", {"c.vostrel-unknown"});
        QMenu menu;
        EXPECT_EQ(shell->QueryContextMenu(&menu, 0, 1, 0x7fff, c.flags), c.texts.size());
        EXPECT_EQ(Texts(menu), c.texts);
        EXPECT_EQ(menu.actions().front()->font().bold(), c.bold);
    }
}

TEST_F(ShellClipboardTest, PasteIsOfferedForOneFolderWhileFilesAreOnTheClipboard)
{
    // The same object and menu are queried before and after files reach the clipboard, so "Paste"
    // must depend on the clipboard at the time of the query, not at construction.
    auto folderMenu = MenuOf(root, {"dst"});
    QMenu menu;
    folderMenu->QueryContextMenu(&menu, 0, 1, 0x7fff, CMF_NORMAL);
    EXPECT_FALSE(Texts(menu).contains("Paste"));

    TShellClipboard::SetFiles({root + "/src/a.bmp"}, false);
    folderMenu->QueryContextMenu(&menu, 0, 1, 0x7fff, CMF_NORMAL);
    // The comparison starts at "Cut" because what precedes it may vary with the applications for
    // folders. It runs to the end of the menu, so it also shows that the second query replaced the
    // first one's entries instead of adding to them.
    EXPECT_EQ(Texts(menu).mid(Texts(menu).indexOf("Cut")),
              QStringList({"Cut", "Copy", "Paste", "-", "Move to Trash"}));
    // Two items, or a file, get no "Paste".
    auto twoMenu = MenuOf(root, {"dst", "src"});
    QMenu two;
    twoMenu->QueryContextMenu(&two, 0, 1, 0x7fff, CMF_NORMAL);
    EXPECT_FALSE(Texts(two).contains("Paste"));
    auto fileMenu = MenuOf(root + "/src", {"a.bmp"});
    QMenu file;
    fileMenu->QueryContextMenu(&file, 0, 1, 0x7fff, CMF_NORMAL);
    EXPECT_FALSE(Texts(file).contains("Paste"));
}

TEST_F(ShellClipboardTest, ChosenEntryIsFoundByIdentityAndOnlyOurEntriesAreRemoved)
{
    QMenu menu;
    // These two stand for entries the host program put into the menu itself; they must never be
    // run or removed by the shell object.
    QAction *first = menu.addAction("Application 1");
    QAction *second = menu.addAction("Application 2");
    auto shell = MenuOf(root + "/src", {"a.bmp", "b.bmp"});
    // Positions 2, 1 and 0 insert after, between and before the two foreign entries. Every round
    // has to leave the menu as it found it, or the positions of the next round would be wrong.
    for (int position : {2, 1, 0}) {
        SCOPED_TRACE(position);
        const int added = shell->QueryContextMenu(&menu, position, 3, 0x7fff, CMF_CANRENAME);
        ASSERT_GT(added, 0);
        // Only top-level entries are counted; the applications inside the "Open With" submenu are
        // not part of `added`.
        ASSERT_EQ(menu.actions().size(), 2 + added);
        QAction *open = menu.actions().at(position);
        EXPECT_EQ(open->text(), "Open");
        // Command numbers start at the first one of the range that was passed in, here 3.
        EXPECT_EQ(open->data().toInt(), 3);
        EXPECT_TRUE(shell->Owns(open));
        EXPECT_FALSE(shell->Owns(first));
        // A foreign action and a null one are both refused without reaching the launcher, so a
        // caller can pass on whatever the menu returned.
        EXPECT_FALSE(shell->InvokeAction(first));
        EXPECT_FALSE(shell->InvokeAction(nullptr));
        EXPECT_TRUE(opened.isEmpty());
        shell->RemoveEntries();
        EXPECT_EQ(menu.actions(), QList<QAction *>({first, second}));
        // The chosen action is still known after the entries left the menu.
        EXPECT_TRUE(shell->InvokeAction(open));
        // Both selected files are opened, in the order in which they were selected.
        EXPECT_EQ(opened, QStringList({root + "/src/a.bmp", root + "/src/b.bmp"}));
        opened.clear();
    }
    // A command range too small for all entries adds only what fits.
    testsupport::writeFile(root + "/src/c.vostrel-unknown", "c");
    shell = MenuOf(root + "/src", {"c.vostrel-unknown"});
    // The range 10 to 11 holds two commands. "Open" takes 10 and "Cut" takes 11, the separator
    // between them uses no number, and nothing is left for "Copy". The result is 3 because the
    // separator is counted as an entry.
    EXPECT_EQ(shell->QueryContextMenu(&menu, 0, 10, 11, CMF_NORMAL), 3);
    EXPECT_EQ(Texts(menu), QStringList({"Open", "-", "Cut", "Application 1", "Application 2"}));
}

TEST_F(ShellClipboardTest, OpenWithListsTheDefaultApplicationFirst)
{
    ASSERT_TRUE(AppsInstalled);
    const std::vector<TMimeApp> found = TMimeApps::ForType("image/bmp");
    // Exactly the applications the test installed, whatever the machine has.
    ASSERT_EQ(found.size(), 2u);
    // The editor is second in the cache but comes first here, since the default application is
    // moved to the front.
    EXPECT_EQ(found[0].id, "vostrel-editor.desktop");
    EXPECT_EQ(found[0].name, "Editor");
    EXPECT_EQ(found[1].id, "vostrel-viewer.desktop");

    auto shell = MenuOf(root + "/src", {"a.bmp", "b.bmp"});
    QMenu menu;
    shell->QueryContextMenu(&menu, 0, 1, 0x7fff, CMF_NORMAL);
    ASSERT_EQ(Texts(menu).mid(0, 3), QStringList({"Open", "Open With", "-"}));
    QMenu *sub = menu.actions().at(1)->menu();
    ASSERT_TRUE(sub);
    QAction *editor = sub->actions().front();
    EXPECT_EQ(editor->text(), "Editor");
    EXPECT_TRUE(shell->Owns(editor));
    EXPECT_TRUE(shell->InvokeAction(editor));
    // Both files go to the application in a single launch rather than one launch each.
    EXPECT_EQ(launched, QStringList({"vostrel-editor.desktop:" + root + "/src/a.bmp," + root +
                                     "/src/b.bmp"}));
}

// Open goes to GIO's default application for the file's type; a launch that
// fails is reported with its reason.
TEST_F(ShellClipboardTest, OpenUsesTheDefaultApplicationAndReportsFailures)
{
    ASSERT_TRUE(AppsInstalled);
    // Empty functions take the recorders away, so this test really starts the default application
    // through GIO. TearDown still restores the launchers saved in SetUp.
    TShellLauncher::SetLauncher({});
    TMimeApps::SetLauncher({});
    QString reason;
    EXPECT_TRUE(TShellLauncher::Open(root + "/src/a.bmp", &reason)) << reason.toStdString();
    // The launch does not wait for the program, so the copy made by cp may appear only some time
    // after Open has returned.
    EXPECT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(Opened() + "/a.bmp"); }, 10000));
    EXPECT_FALSE(TShellLauncher::Open(root + "/src/missing.bmp", &reason));
    EXPECT_FALSE(reason.isEmpty());

    auto shell = MenuOf(root + "/src", {"b.bmp"});
    // The file is removed after the menu object was built, so the failure arises when the verb
    // runs and not while the selection is being resolved.
    ASSERT_TRUE(QFile::remove(root + "/src/b.bmp"));
    EXPECT_FALSE(shell->InvokeVerb("open"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Could not open \"b.bmp\": "))
        << prompts.errors[0].toStdString();
    // The message has to be longer than its fixed beginning, which means that a reason follows the
    // colon whatever its wording.
    EXPECT_GT(prompts.errors[0].size(), QString("Could not open \"b.bmp\": ").size());
    EXPECT_FALSE(TMimeApps::Launch("vostrel-missing.desktop", {root + "/src/a.bmp"}, &reason));
    EXPECT_TRUE(reason.contains("vostrel-missing.desktop"));
}

// A paste that meets existing names: Keep Both puts the copies beside them
// under free names, and "Apply to all" answers the later conflicts too.
TEST_F(ShellClipboardTest, APasteConflictCanKeepBothForAll)
{
    testsupport::writeFile(root + "/dst/a.bmp", "old a");
    testsupport::writeFile(root + "/dst/b.bmp", "old b");
    EXPECT_TRUE(MenuOf(root + "/src", {"a.bmp", "b.bmp"})->InvokeVerb("copy"));
    // A single answer is enough for two conflicts, because "Apply to all" reuses it for b.bmp;
    // that is why only one conflict is recorded.
    prompts.conflictAnswers = {TConflictAnswer::KeepBoth};
    prompts.applyToAll = true;
    EXPECT_TRUE(MenuOf(root, {"dst"})->InvokeVerb("paste"));
    EXPECT_EQ(prompts.conflicts.size(), 1);
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "old a");
    EXPECT_EQ(testsupport::readFile(root + "/dst/b.bmp"), "old b");
    EXPECT_EQ(testsupport::readFile(root + "/dst/a (copy).bmp"), "aaa");
    EXPECT_EQ(testsupport::readFile(root + "/dst/b (copy).bmp"), "bbb");
    // Without "Apply to all" every conflict is asked.
    prompts.conflicts.clear();
    prompts.applyToAll = false;
    // The clipboard still holds the copy, so both names conflict again. For a.bmp, Keep Both finds
    // "a (copy).bmp" taken and moves on to "a (copy 2).bmp"; b.bmp is skipped and gets no second
    // copy.
    prompts.conflictAnswers = {TConflictAnswer::KeepBoth, TConflictAnswer::Skip};
    EXPECT_TRUE(MenuOf(root, {"dst"})->InvokeVerb("paste"));
    EXPECT_EQ(prompts.conflicts.size(), 2);
    EXPECT_EQ(testsupport::readFile(root + "/dst/a (copy 2).bmp"), "aaa");
    EXPECT_FALSE(QFileInfo::exists(root + "/dst/b (copy 2).bmp"));
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(ShellClipboardTest, CopyThenPasteIntoAnotherFolder)
{
    EXPECT_TRUE(MenuOf(root + "/src", {"a.bmp", "b.bmp"})->InvokeVerb("copy"));
    // Starts as true so that the check below proves Files really writes false for a copy.
    bool cut = true;
    EXPECT_EQ(TShellClipboard::Files(&cut),
              QStringList({root + "/src/a.bmp", root + "/src/b.bmp"}));
    EXPECT_FALSE(cut);

    EXPECT_TRUE(MenuOf(root, {"dst"})->InvokeVerb("paste"));
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_EQ(testsupport::readFile(root + "/dst/b.bmp"), "bbb");
    EXPECT_TRUE(QFileInfo::exists(root + "/src/a.bmp"));
    EXPECT_TRUE(TShellClipboard::HasFiles()); // a copy can be pasted again

    // Pasted again into their own folder, the copies get free names.
    EXPECT_TRUE(MenuOf(root, {"src"})->InvokeVerb("paste"));
    EXPECT_EQ(testsupport::readFile(root + "/src/a (copy).bmp"), "aaa");
    // Pasting files into the folder they came from picks free names without asking, unlike a clash
    // with other files in a different folder.
    EXPECT_TRUE(prompts.conflicts.isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(ShellClipboardTest, CutThenPasteMovesAndEmptiesTheClipboard)
{
    EXPECT_TRUE(MenuOf(root + "/src", {"a.bmp", "b.bmp"})->InvokeVerb("cut"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("application/x-kde-cutselection"),
              QByteArray("1"));
    EXPECT_TRUE(MenuOf(root, {"dst"})->InvokeVerb("paste"));
    EXPECT_EQ(testsupport::readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_EQ(testsupport::readFile(root + "/dst/b.bmp"), "bbb");
    EXPECT_FALSE(QFileInfo::exists(root + "/src/a.bmp"));
    EXPECT_FALSE(QFileInfo::exists(root + "/src/b.bmp"));
    // After the move the old paths no longer exist, so the clipboard is emptied and a second paste
    // has nothing to do and returns false.
    EXPECT_FALSE(TShellClipboard::HasFiles());
    EXPECT_FALSE(MenuOf(root, {"dst"})->InvokeVerb("paste"));
}

TEST_F(ShellClipboardTest, DeleteSendsBothFilesToTheTrash)
{
    auto shell = MenuOf(root + "/src", {"a.bmp", "b.bmp"});
    // Declining the question makes the verb return false and leaves the files in place.
    prompts.trashAnswer = false;
    EXPECT_FALSE(shell->InvokeVerb("delete"));
    EXPECT_TRUE(QFileInfo::exists(root + "/src/a.bmp"));

    prompts.trashAnswer = true;
    EXPECT_TRUE(shell->InvokeVerb("delete"));
    // Two questions for two calls, the declined one and the accepted one; both files share one
    // question each time.
    ASSERT_EQ(prompts.trashAsked.size(), 2);
    EXPECT_EQ(prompts.trashAsked.back(), QStringList({root + "/src/a.bmp", root + "/src/b.bmp"}));
    // Several items are given as a number, a single one by its name without the folder.
    EXPECT_EQ(IShellPrompts::TrashQuestion(prompts.trashAsked.back()),
              "Move 2 items to the Trash?");
    EXPECT_EQ(IShellPrompts::TrashQuestion({root + "/src/a.bmp"}), "Move \"a.bmp\" to the Trash?");
    // The question about deleting for good must not come up as long as the Trash accepts the
    // files.
    EXPECT_TRUE(prompts.deleteAsked.isEmpty());
    const QString trash = TUserDirsEnvironment::DataHome() + "/Trash";
    // The freedesktop.org layout: the item itself lies in files/ and a description of the same
    // name plus ".trashinfo" in info/. The names match only if the Trash held no a.bmp or b.bmp
    // before, as a second one would be given another name.
    for (const char *name : {"a.bmp", "b.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QFileInfo::exists(root + "/src/" + name));
        EXPECT_TRUE(QFileInfo::exists(trash + "/files/" + name));
        const QByteArray info = testsupport::readFile(trash + "/info/" + name + ".trashinfo");
        EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.constData();
        // Path is percent-encoded in such a file, so comparing it with the plain bytes works only
        // while `root` holds no characters that need escaping.
        EXPECT_TRUE(info.contains("\nPath=" + QFile::encodeName(root + "/src/" + name) + "\n"))
            << info.constData();
        EXPECT_TRUE(info.contains("\nDeletionDate=")) << info.constData();
    }
}

TEST_F(ShellClipboardTest, WithoutATrashDeletingForGoodIsAskedAgain)
{
    // GIO keeps no Trash on system mounts such as /dev/shm.
    QTemporaryDir shm(QStringLiteral("/dev/shm/vostrel-XXXXXX"));
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    // One plain file and one folder with a file in it, so that deleting for good also has to
    // handle a folder that is not empty.
    testsupport::writeFile(shm.path() + "/f.bmp", "f");
    testsupport::writeFile(shm.path() + "/d/g.bmp", "g");
    const QStringList items = {shm.path() + "/f.bmp", shm.path() + "/d"};
    auto shell = MenuOf(shm.path(), {"f.bmp", "d"});

    prompts.deleteAnswer = false;
    EXPECT_FALSE(shell->InvokeVerb("delete"));
    // Only the first attempt shows whether this mount has a Trash: if it has, the question about
    // deleting for good is never asked and the rest of the test does not apply.
    if (prompts.deleteAsked.isEmpty())
        GTEST_SKIP() << "this /dev/shm has a Trash";
    // Both items are named in one question, and declining it keeps them, including the file inside
    // the folder.
    ASSERT_EQ(prompts.deleteAsked.size(), 1);
    EXPECT_EQ(prompts.deleteAsked.front(), items);
    EXPECT_TRUE(QFileInfo::exists(items[0]));
    EXPECT_TRUE(QFileInfo::exists(items[1] + "/g.bmp"));

    prompts.deleteAnswer = true;
    EXPECT_TRUE(shell->InvokeVerb("delete"));
    EXPECT_FALSE(QFileInfo::exists(items[0]));
    EXPECT_FALSE(QFileInfo::exists(items[1]));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(ShellClipboardTest, RenameCallsThePanelAndUnknownVerbsDoNothing)
{
    auto shell = MenuOf(root + "/src", {"a.bmp"});
    // Without an OnRename handler the verb reports false. The menu object never renames by itself;
    // it only calls the handler, once per invocation.
    EXPECT_FALSE(shell->InvokeVerb("rename"));
    int renames = 0;
    shell->OnRename = [&renames] { ++renames; };
    EXPECT_TRUE(shell->InvokeVerb("rename"));
    EXPECT_EQ(renames, 1);
    EXPECT_FALSE(shell->InvokeVerb("properties"));
    EXPECT_FALSE(shell->InvokeVerb("paste")); // a file is no paste target
}

} // namespace
