// The panel with the shell: its merged context menu, the clipboard and delete
// keys, drops from outside (folder cells, file cells, empty space, file-list
// mode), its own drag released over itself, scrolling during a drag, file
// work that goes on after the drop, and names that are not UTF-8.
#include "HeldFileJobs.h"
#include "MenuCloser.h"
#include "PanelTestSupport.h"
#include "PictureFixtures.h"
#include "ShellUiTestSupport.h"
#include "imgshare/FileDataObject.h"
#include "imgshare/ImgInplaceEdit.h"
#include "imgshare/ImgPopupMenu.h"
#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shellui/ShellClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using imgpanel::TImgPanel;
using imgshare::TPanelItem;

namespace
{

class ShellTest : public TShellUiTest
{
protected:
    void SetUp() override
    {
        TShellUiTest::SetUp();
        folder = root + "/shown";
        ASSERT_TRUE(QDir(root).mkpath("shown/sub"));
        for (const char *name : {"a.bmp", "b.bmp", "c.bmp"})
            writeBmp(folder + "/" + name, 20, 10, Qt::blue);
        panel = std::make_unique<TImgPanel>();
        applyCaptureSettings(*panel);
        setClientSize(*panel, 4 * 78 + 10, 2 * (59 + lineHeight(*panel) + 2) + 5);
    }
    void TearDown() override
    {
        panel.reset();
        QGuiApplication::clipboard()->clear();
    }
    void Show(imgshare::TViewMode mode = imgshare::ivmFolder)
    {
        panel->SetViewMode(mode);
        if (mode == imgshare::ivmFolder)
            panel->SetFolder(folder);
        panel->show();
        panel->activateWindow();
        panel->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, 5000));
    }
    int IndexOf(const QString &name) const { return indexOfName(*panel, name); }
    // Work that outlasts the short wait goes on in the background (slow or
    // instrumented builds): wait for every file job to end.
    static void WaitForFileWork()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return platform::TFileJob::RunningCount() == 0; }, 10000));
    }
    QPoint PictureOf(int index) const
    {
        return panel->Grid().ImageArea(panel->Grid().VisibleSlot(index)).center();
    }
    QPoint EmptySpace() const { return panel->Grid().ImageArea(7).center(); }
    // An outside drag of `files` over `at` with `keys`, dropped there; the
    // action the source is told.
    Qt::DropAction
    DropFiles(const QStringList &files, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
              Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        const std::unique_ptr<QMimeData> data = platform::TShellClipboard::MimeData(files, false);
        QDragEnterEvent enter(at, possible, data.get(), Qt::LeftButton, keys);
        QCoreApplication::sendEvent(panel->Client(), &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, possible, data.get(), Qt::LeftButton, keys);
        QCoreApplication::sendEvent(panel->Client(), &move);
        QDropEvent drop(at, possible, data.get(), Qt::NoButton, keys);
        QCoreApplication::sendEvent(panel->Client(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // The effect a drag over `at` is shown.
    Qt::DropAction DragOver(const QStringList &files, QPoint at)
    {
        const std::unique_ptr<QMimeData> data = platform::TShellClipboard::MimeData(files, false);
        const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, possible, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->Client(), &enter);
        QDragMoveEvent move(at, possible, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->Client(), &move);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(panel->Client(), &leave);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    QString folder;
    std::unique_ptr<TImgPanel> panel;
};

} // namespace

TEST_F(ShellTest, TheShellEntriesFollowTheApplicationItemsAndLeaveAfterwards)
{
    Show();
    QMenu app;
    int previews = 0;
    QObject::connect(app.addAction("Preview"), &QAction::triggered, [&] { ++previews; });
    app.addAction("Delete");
    panel->ImgPopupMenu().SetPopupMenu(&app);
    panel->ImgPopupMenu().SetShellMenuPos(2);
    const QPoint at = PictureOf(IndexOf("b.bmp"));
    panel->SelectIndex(IndexOf("b.bmp"), Qt::NoModifier, false);
    {
        MenuCloser closer(&app);
        bool handled = false;
        panel->DoContextPopup(at, handled);
        EXPECT_TRUE(handled);
        ASSERT_GE(closer.shown.size(), 4);
        EXPECT_EQ(closer.shown.mid(0, 3), (QStringList{"Preview", "Delete", "Open"}));
        EXPECT_TRUE(closer.shown.contains("Move to Trash"));
        EXPECT_TRUE(closer.shown.contains("Rename"));
    }
    EXPECT_EQ(app.actions().size(), 2);
    EXPECT_EQ(previews, 0); // closed without a choice: nothing ran
    {
        MenuCloser closer(&app, "Preview");
        bool handled = false;
        panel->DoContextPopup(at, handled);
    }
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(app.actions().size(), 2);
    // Read-only: no rename entry; the shell's entries off: only the application's.
    panel->SetReadOnly(true);
    {
        MenuCloser closer(&app);
        bool handled = false;
        panel->DoContextPopup(at, handled);
        EXPECT_FALSE(closer.shown.contains("Rename"));
    }
    panel->ImgPopupMenu().SetEnabled(false);
    {
        MenuCloser closer(&app);
        bool handled = false;
        panel->DoContextPopup(at, handled);
        EXPECT_EQ(closer.shown, (QStringList{"Preview", "Delete"}));
    }
}

TEST_F(ShellTest, CopyAndCutKeysPasteIntoAnotherFolder)
{
    Show();
    panel->SelectIndex(IndexOf("a.bmp"), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_C, Qt::ControlModifier);
    bool cut = true;
    EXPECT_EQ(platform::TShellClipboard::Files(&cut), QStringList{folder + "/a.bmp"});
    EXPECT_FALSE(cut);
    panel->SetFolder(root + "/dst");
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    WaitForFileWork();
    EXPECT_TRUE(QFile::exists(root + "/dst/a.bmp"));
    EXPECT_TRUE(QFile::exists(folder + "/a.bmp"));
    // Cut, then paste: moved, and the clipboard is emptied.
    panel->SetFolder(folder);
    panel->SelectIndex(IndexOf("b.bmp"), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_X, Qt::ControlModifier);
    panel->SetFolder(root + "/dst");
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    WaitForFileWork();
    EXPECT_TRUE(QFile::exists(root + "/dst/b.bmp"));
    EXPECT_FALSE(QFile::exists(folder + "/b.bmp"));
    EXPECT_FALSE(platform::TShellClipboard::HasFiles());
}

TEST_F(ShellTest, DeleteSendsTheSelectionToTheTrash)
{
    Show();
    panel->SetMultiSelect(true);
    panel->SelectIndex(IndexOf("a.bmp"), Qt::NoModifier, false);
    panel->SelectIndex(IndexOf("c.bmp"), Qt::ControlModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_Delete, Qt::ShiftModifier); // nothing
    EXPECT_TRUE(prompts.trashAsked.isEmpty());
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    ASSERT_EQ(prompts.trashAsked.size(), 1);
    EXPECT_EQ(prompts.trashAsked[0].size(), 2);
    EXPECT_FALSE(QFile::exists(folder + "/a.bmp"));
    EXPECT_FALSE(QFile::exists(folder + "/c.bmp"));
    const QString trash = TUserDirsEnvironment::DataHome() + "/Trash";
    const QStringList infos = QDir(trash + "/info").entryList({"*.trashinfo"});
    EXPECT_TRUE(infos.contains("a.bmp.trashinfo"));
    EXPECT_TRUE(infos.contains("c.bmp.trashinfo"));
    // The panel reads the folder again at once: the trashed files lose their
    // cells; nothing stays selected.
    EXPECT_EQ(panel->Items().Count(), 2);
    EXPECT_EQ(IndexOf("a.bmp"), -1);
    EXPECT_EQ(IndexOf("c.bmp"), -1);
    EXPECT_TRUE(panel->SelectionList().empty());
    // Read-only: Delete does nothing.
    panel->SetReadOnly(true);
    panel->SelectIndex(IndexOf("b.bmp"), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    EXPECT_TRUE(QFile::exists(folder + "/b.bmp"));
}

TEST_F(ShellTest, AnItemAddedFromAnotherFolderNeverActsOnAShownNamesake)
{
    Show();
    const QByteArray shown = readFile(folder + "/a.bmp");
    TPanelItem *added = panel->AddFile(root + "/src/a.bmp");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->FullPath(), root + "/src/a.bmp");
    // Cut is refused for it.
    panel->SelectIndex(added->Index(), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(platform::TShellClipboard::Files().contains(folder + "/a.bmp"));
    // A rename renames its own file.
    ASSERT_TRUE(added->BeginEdit());
    panel->Editor()->SetText("renamed.bmp");
    panel->Editor()->SetModified(true);
    panel->EditDone();
    EXPECT_EQ(readFile(root + "/src/renamed.bmp"), "aaa");
    EXPECT_EQ(readFile(folder + "/a.bmp"), shown);
    EXPECT_FALSE(QFile::exists(folder + "/renamed.bmp"));
    // Delete is refused for it (the rename read the folder again: added anew).
    added = panel->AddFile(root + "/src/renamed.bmp");
    ASSERT_NE(added, nullptr);
    writeFile(root + "/src/a.bmp", "src");
    added = panel->AddFile(root + "/src/a.bmp");
    ASSERT_NE(added, nullptr);
    panel->SelectIndex(added->Index(), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    EXPECT_TRUE(prompts.trashAsked.isEmpty());
    EXPECT_EQ(readFile(folder + "/a.bmp"), shown);
    EXPECT_EQ(readFile(root + "/src/a.bmp"), "src");
}

TEST_F(ShellTest, ACancelledDeleteKeepsTheSelectionAndAPasteSelectsWhatItPasted)
{
    Show();
    panel->SetMultiSelect(true);
    panel->SelectIndex(IndexOf("a.bmp"), Qt::NoModifier, false);
    panel->SelectIndex(IndexOf("b.bmp"), Qt::ControlModifier, false);
    prompts.trashAnswer = false;
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    ASSERT_EQ(prompts.trashAsked.size(), 1);
    EXPECT_TRUE(QFile::exists(folder + "/a.bmp"));
    EXPECT_EQ(panel->SelectionList(), (std::vector<int>{IndexOf("a.bmp"), IndexOf("b.bmp")}));
    // Copy both into a folder that holds other files, one of them selected:
    // after the paste exactly the pasted items are selected.
    QTest::keyClick(panel.get(), Qt::Key_C, Qt::ControlModifier);
    writeBmp(root + "/dst/0.bmp", 20, 10, Qt::red);
    writeBmp(root + "/dst/z.bmp", 20, 10, Qt::red);
    panel->SetFolder(root + "/dst");
    panel->SelectIndex(IndexOf("z.bmp"), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(panel->Items().Count(), 4);
    EXPECT_EQ(panel->SelectionList(), (std::vector<int>{IndexOf("a.bmp"), IndexOf("b.bmp")}));
    EXPECT_EQ(panel->SelectedItem()->DisplayName(), "a.bmp");
    EXPECT_FALSE(panel->Items()[IndexOf("z.bmp")]->Selected());
}

TEST_F(ShellTest, DropsFromOutsideGoWhereThePointerIs)
{
    Show();
    writeFile(root + "/src/b.bmp", "bbb");
    writeFile(root + "/src/c.bmp", "ccc");
    // Over a file cell: refused; over a folder cell: that folder's effect.
    EXPECT_EQ(DragOver({root + "/src/a.bmp"}, PictureOf(IndexOf("a.bmp"))), Qt::IgnoreAction);
    EXPECT_EQ(DragOver({root + "/src/a.bmp"}, PictureOf(IndexOf("sub"))), Qt::MoveAction);
    EXPECT_EQ(DropFiles({root + "/src/a.bmp"}, PictureOf(IndexOf("sub"))), Qt::MoveAction);
    EXPECT_TRUE(QFile::exists(folder + "/sub/a.bmp"));
    EXPECT_FALSE(QFile::exists(root + "/src/a.bmp"));
    // Empty space: the shown folder; Ctrl copies.
    writeFile(root + "/src/d.bmp", "ddd");
    EXPECT_EQ(DropFiles({root + "/src/d.bmp"}, EmptySpace(), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(readFile(folder + "/d.bmp"), "ddd");
    EXPECT_TRUE(QFile::exists(root + "/src/d.bmp"));
    // A name that exists there is skipped: the file there keeps its content,
    // and the source is told nothing was moved.
    const QByteArray before = readFile(folder + "/b.bmp");
    EXPECT_EQ(DropFiles({root + "/src/b.bmp"}, EmptySpace()), Qt::IgnoreAction);
    EXPECT_EQ(readFile(folder + "/b.bmp"), before);
    EXPECT_TRUE(QFile::exists(root + "/src/b.bmp"));
    EXPECT_FALSE(prompts.conflicts.isEmpty());
    // A folder into itself is refused.
    EXPECT_EQ(DropFiles({folder + "/sub"}, PictureOf(IndexOf("sub"))), Qt::IgnoreAction);
}

TEST_F(ShellTest, ADropOnALinkToAFolderGoesIntoThatFolder)
{
    ASSERT_TRUE(QFile::link(root + "/dst", folder + "/link"));
    Show();
    ASSERT_NE(IndexOf("link"), -1);
    EXPECT_EQ(DropFiles({root + "/src/a.bmp"}, PictureOf(IndexOf("link")), Qt::ControlModifier),
              Qt::CopyAction);
    EXPECT_EQ(readFile(root + "/dst/a.bmp"), "aaa");
    EXPECT_TRUE(QFileInfo(folder + "/link").isSymLink());
}

TEST_F(ShellTest, FileListModeDropsAddCellsAndAreCopies)
{
    Show(imgshare::ivmFile);
    writeFile(root + "/src/b.bmp", "bbb");
    const QStringList files{folder + "/c.bmp", root + "/src/a.bmp", folder + "/a.bmp"};
    EXPECT_EQ(DropFiles(files, EmptySpace()), Qt::CopyAction);
    ASSERT_EQ(panel->Items().Count(), 3);
    EXPECT_EQ(panel->Items()[0]->FullPath(), files[0]);
    EXPECT_EQ(panel->Items()[1]->FullPath(), files[1]);
    EXPECT_EQ(panel->Items()[2]->FullPath(), files[2]);
    EXPECT_TRUE(QFile::exists(root + "/src/a.bmp")); // nothing moved
    // Ctrl+V adds the clipboard's files.
    platform::TShellClipboard::SetFiles({root + "/src/b.bmp"}, false);
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panel->Items().Count(), 4);
}

TEST_F(ShellTest, AFileDropHandlerCanRefuse)
{
    Show();
    int asked = 0;
    panel->OnFileDragOver = [&](platform::TObject *, imgshare::TFileDataObject *files,
                                Qt::KeyboardModifiers, Qt::MouseButtons, const QPoint &,
                                bool &accept) {
        ++asked;
        EXPECT_EQ(files->Count(), 1);
        accept = false;
    };
    EXPECT_EQ(DragOver({root + "/src/a.bmp"}, PictureOf(IndexOf("sub"))), Qt::IgnoreAction);
    EXPECT_EQ(asked, 1);
}

TEST_F(ShellTest, TheOwnLeftDragReleasedOverItselfDoesNothing)
{
    Show();
    panel->SetDragState(TImgPanel::dsLeftDrag);
    EXPECT_EQ(DropFiles({folder + "/a.bmp"}, PictureOf(IndexOf("sub"))), Qt::IgnoreAction);
    EXPECT_TRUE(QFile::exists(folder + "/a.bmp"));
    EXPECT_FALSE(QFile::exists(folder + "/sub/a.bmp"));
}

TEST_F(ShellTest, ADragNearAnEdgeScrollsAtMostEvery300MsAlsoWhileResting)
{
    for (int i = 0; i < 30; ++i)
        writeBmp(folder + QStringLiteral("/n%1.bmp").arg(i, 2, 10, QChar('0')), 5, 5, Qt::red);
    Show();
    const std::unique_ptr<QMimeData> data =
        platform::TShellClipboard::MimeData({root + "/src/a.bmp"}, false);
    const QPoint bottom(20, panel->Client()->height() - 2);
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(bottom, possible, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->Client(), &enter);
    for (int i = 0; i < 3; ++i) {
        QDragMoveEvent move(bottom, possible, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->Client(), &move);
    }
    EXPECT_EQ(panel->TopIndex(), 4); // one row, not three
    QElapsedTimer clock;
    clock.start();
    // Resting there, it goes on scrolling by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->TopIndex() == 8; }, 5000));
    EXPECT_GE(clock.elapsed(), 250);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(panel->Client(), &leave);
}

TEST_F(ShellTest, ADropGoesToTheCellUnderThePointerWhenItIsDropped)
{
    Show();
    const QPoint at = PictureOf(0);
    ASSERT_EQ(panel->Items()[0]->DisplayName(), "sub");
    const std::unique_ptr<QMimeData> data =
        platform::TShellClipboard::MimeData({root + "/src/a.bmp"}, false);
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, possible, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->Client(), &enter);
    QDragMoveEvent move(at, possible, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->Client(), &move);
    ASSERT_EQ(panel->DropTargetIndex(), 0);
    // The folder is read again during the drag: another folder now sits there.
    ASSERT_TRUE(QDir(folder).mkdir("aaa"));
    panel->Reload();
    ASSERT_EQ(panel->Items()[0]->DisplayName(), "aaa");
    QDropEvent drop(at, possible, data.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->Client(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
    EXPECT_TRUE(QFile::exists(folder + "/aaa/a.bmp"));
    EXPECT_FALSE(QFile::exists(folder + "/sub/a.bmp"));
}

TEST_F(ShellTest, ADropReturnsAtOnceAndThePanelReadsTheFolderWhenTheWorkEnds)
{
    writeFile(root + "/src/d.bmp", "ddd");
    Show();
    testsupport::THeldFileJobs held;
    // The copy cannot finish while held: the drop is answered all the same.
    EXPECT_EQ(DropFiles({root + "/src/d.bmp"}, EmptySpace(), Qt::ControlModifier), Qt::CopyAction);
    ASSERT_TRUE(held.WaitUntilHeld());
    EXPECT_EQ(IndexOf("d.bmp"), -1);
    // A copy of a shown file into a folder cell, also held.
    EXPECT_EQ(DropFiles({folder + "/b.bmp"}, PictureOf(IndexOf("sub")), Qt::ControlModifier),
              Qt::CopyAction);
    // Meanwhile the items of both jobs are refused: a second drop, Delete, a
    // rename.
    EXPECT_EQ(DropFiles({root + "/src/d.bmp"}, PictureOf(IndexOf("sub")), Qt::ControlModifier),
              Qt::IgnoreAction);
    panel->SelectIndex(IndexOf("b.bmp"), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    EXPECT_TRUE(prompts.trashAsked.isEmpty());
    ASSERT_TRUE(panel->Items()[IndexOf("b.bmp")]->BeginEdit());
    panel->Editor()->SetText("renamed.bmp");
    panel->Editor()->SetModified(true);
    panel->EditDone();
    EXPECT_FALSE(QFile::exists(folder + "/renamed.bmp"));
    QTest::keyClick(panel->Editor(), Qt::Key_Escape);
    ASSERT_EQ(prompts.errors.size(), 3);
    for (const QString &error : prompts.errors)
        EXPECT_TRUE(error.contains("is in use by a file operation")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/sub/d.bmp"));
    EXPECT_EQ(IndexOf("d.bmp"), -1);
    // Once the work ends the panel shows the copy.
    held.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return IndexOf("d.bmp") != -1; }, 10000));
    EXPECT_EQ(readFile(root + "/src/d.bmp"), "ddd");
    EXPECT_EQ(readFile(folder + "/d.bmp"), "ddd");
    EXPECT_EQ(readFile(folder + "/sub/b.bmp"), readFile(folder + "/b.bmp"));
}

// A plain press on one item of a selection of several keeps the selection
// (a drag takes them all); released without a drag, that item alone stays
// selected. A press on an item outside the selection selects it alone at once.
TEST_F(ShellTest, APressInASelectionOfSeveralKeepsItForADrag)
{
    Show();
    panel->SetMultiSelect(true);
    panel->SelectIndex(IndexOf("a.bmp"), Qt::NoModifier, false);
    panel->SelectIndex(IndexOf("c.bmp"), Qt::ControlModifier, false);
    const QPoint at = PictureOf(IndexOf("c.bmp"));
    QTest::mousePress(panel->Client(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(panel->SelectedCount(), 2);
    QTest::mouseRelease(panel->Client(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(panel->SelectedCount(), 1);
    EXPECT_EQ(panel->SelectionList().front(), IndexOf("c.bmp"));

    panel->SelectIndex(IndexOf("a.bmp"), Qt::ControlModifier, false);
    QTest::mousePress(panel->Client(), Qt::LeftButton, Qt::NoModifier, PictureOf(IndexOf("b.bmp")));
    ASSERT_EQ(panel->SelectedCount(), 1);
    EXPECT_EQ(panel->SelectionList().front(), IndexOf("b.bmp"));
    QTest::mouseRelease(panel->Client(), Qt::LeftButton, Qt::NoModifier,
                        PictureOf(IndexOf("b.bmp")));
}

// A name in Latin-1 bytes, as old cameras and archives write them: the panel
// keeps its bytes for the thumbnail, the clipboard, a paste, opening, a rename
// and the Trash, and shows it with U+FFFD where the bytes are not UTF-8.
TEST_F(ShellTest, ANameThatIsNotUtf8KeepsItsBytesThroughEveryVerb)
{
    const QByteArray folderBytes = platform::FileNameBytes(folder);
    const QByteArray jpeg = testsupport::jpegBytes(testsupport::solidImage(64, 48, Qt::red));
    const auto writeBytes = [](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    const auto exists = [](const QByteArray &path) {
        struct stat st {
        };
        return ::lstat(path.constData(), &st) == 0;
    };
    writeBytes(folderBytes + "/caf\xE9 \xFC.jpg", jpeg);
    QStringList opened;
    const auto oldLauncher = platform::TShellLauncher::SetLauncher([&](const QUrl &url) {
        opened.append(QString::fromLatin1(url.toEncoded()));
        return true;
    });
    Show();
    const QString name = platform::FileNameText("caf\xE9 \xFC.jpg");
    const int index = IndexOf(name);
    ASSERT_GE(index, 0);
    TPanelItem &item = *panel->Items()[index];
    EXPECT_EQ(item.ShownName(), QString::fromUtf8("caf\uFFFD \uFFFD.jpg"));
    EXPECT_EQ(platform::FileNameBytes(item.FullPath()), folderBytes + "/caf\xE9 \xFC.jpg");

    // The thumbnail is the picture, not the generic icon.
    panel->ThumbnailWorkers().QueueThumbnail(item.Id(), true);
    ASSERT_TRUE(waitForIdle(*panel));
    ASSERT_TRUE(panel->Items()[IndexOf(name)]->ThumbnailDone());
    EXPECT_EQ(panel->Items()[IndexOf(name)]->ImageType(), imgutils::iitJpeg);

    // Copy: the clipboard names the bytes; a paste makes a file of the same name.
    panel->SelectIndex(IndexOf(name), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data("text/uri-list"), platform::FileUri(folder) + "/caf%E9%20%FC.jpg\r\n");
    panel->SetFolder(root + "/dst");
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    WaitForFileWork();
    EXPECT_TRUE(exists(platform::FileNameBytes(root) + "/dst/caf\xE9 \xFC.jpg"));

    // Open hands the desktop a URI of the bytes.
    panel->SetFolder(folder);
    panel->Items()[IndexOf(name)]->Execute();
    EXPECT_EQ(opened,
              QStringList{QString::fromLatin1(platform::FileUri(folder) + "/caf%E9%20%FC.jpg")});

    // Rename keeps the other bytes of the folder path and writes the new name.
    QString why;
    EXPECT_TRUE(panel->Items()[IndexOf(name)]->Rename(name + ".old", &why)) << why.toStdString();
    EXPECT_TRUE(exists(folderBytes + "/caf\xE9 \xFC.jpg.old"));
    EXPECT_FALSE(exists(folderBytes + "/caf\xE9 \xFC.jpg"));

    // Delete: to the Trash, whose record names the bytes.
    panel->SetFolder(root + "/dst");
    panel->SelectIndex(IndexOf(name), Qt::NoModifier, false);
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    EXPECT_FALSE(exists(platform::FileNameBytes(root) + "/dst/caf\xE9 \xFC.jpg"));
    const QByteArray trash = platform::FileNameBytes(TUserDirsEnvironment::DataHome()) + "/Trash";
    EXPECT_TRUE(exists(trash + "/files/caf\xE9 \xFC.jpg"));
    const std::optional<QByteArray> info =
        platform::ReadRegularFile(TUserDirsEnvironment::DataHome() + "/Trash/info/" +
                                      platform::FileNameText("caf\xE9 \xFC.jpg.trashinfo"),
                                  4096);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->contains("/dst/caf%E9%20%FC.jpg\n")) << info->constData();
    platform::TShellLauncher::SetLauncher(oldLauncher);
}
