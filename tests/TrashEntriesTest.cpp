// Undoing a move to the Trash: the entries GIO made are found again (also
// beside an older entry of the same name), the original path is read from
// the trashinfo as each kind of Trash writes it, and restoring never replaces
// what took the name meanwhile.
#include "platform/shellui/TrashEntries.h"
#include "ShellUiTestSupport.h"
#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"
#include "platform/shellui/ShellTrash.h"

#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testsupport;
using platform::TTrashedItem;
using platform::TTrashEntries;

namespace
{

class TrashEntriesTest : public TShellUiTest
{
protected:
    // Moves `paths` to the Trash as the panel's undoable Delete does; the
    // entries recorded.
    std::vector<TTrashedItem> Trash(const QStringList &paths)
    {
        std::vector<TTrashedItem> recorded;
        bool ended = false;
        const auto job = platform::TShellTrash::Start(
            paths, [&](bool) { ended = true; },
            [&](std::vector<TTrashedItem> items) { recorded = std::move(items); });
        EXPECT_NE(job, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
        return recorded;
    }
};

} // namespace

TEST_F(TrashEntriesTest, TheOriginalPathIsReadAsEachTrashWritesIt)
{
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    const struct {
        QByteArray trash; // below root
        QByteArray content;
        QString original; // below root; empty: none
    } cases[] = {
        {"home/Trash", "[Trash Info]\nPath=" + platform::FileNameBytes(root) + "/x/a%20b.jpg\n",
         "/x/a b.jpg"},
        // A mount's own Trash records the path from the mount's top.
        {"mnt/.Trash-" + uid, "[Trash Info]\nPath=photos/c.jpg\nDeletionDate=2024-06-12T14:30:22\n",
         "/mnt/photos/c.jpg"},
        {"mnt/.Trash/" + uid, "[Trash Info]\r\nPath=d.jpg\r\n", "/mnt/d.jpg"},
        // Bytes that are not UTF-8 come back as the same bytes.
        {"home/Trash", "[Trash Info]\nPath=" + platform::FileNameBytes(root) + "/caf%E9.jpg\n",
         platform::FileNameText("/caf\xe9.jpg")},
        {"home/Trash", "[Other]\nPath=/e.jpg\n", ""},
        {"home/Trash", "[Trash Info]\nPath=relative.jpg\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QString info = root + "/" + QString::fromUtf8(c.trash) + "/info/entry.trashinfo";
        writeFile(info, c.content);
        EXPECT_EQ(TTrashEntries::OriginalPath(platform::FileNameBytes(info)),
                  c.original.isEmpty() ? QString() : root + c.original);
    }
}

TEST_F(TrashEntriesTest, TheNewEntryOfANameTrashedTwiceIsTheOneRestored)
{
    const QString photo = root + "/src/photo.jpg";
    writeFile(photo, "first");
    ASSERT_EQ(Trash({photo}).size(), 1u);
    writeFile(photo, "second");
    writeFile(root + "/src/other.jpg", "other");
    const std::vector<TTrashedItem> second = Trash({photo, root + "/src/other.jpg"});
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].original, photo);
    EXPECT_EQ(second[1].original, root + "/src/other.jpg");

    // The name was taken meanwhile: reported, nothing replaced, the entry kept.
    writeFile(photo, "third");
    QStringList restored;
    QStringList failures = TTrashEntries::Restore({second[0]}, &restored);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(photo)) << failures[0].toStdString();
    EXPECT_TRUE(restored.isEmpty());
    EXPECT_EQ(readFile(photo), "third");
    EXPECT_TRUE(platform::PathExists(platform::FileNameText(second[0].file)));

    // Free again: the second file comes back, its trashinfo goes; the first
    // stays in the Trash. The folder that went away is made again.
    ASSERT_TRUE(QFile::remove(photo));
    ASSERT_TRUE(QDir(root + "/src").removeRecursively());
    failures = TTrashEntries::Restore(second, &restored);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(restored, (QStringList{photo, root + "/src/other.jpg"}));
    EXPECT_EQ(readFile(photo), "second");
    EXPECT_EQ(readFile(root + "/src/other.jpg"), "other");
    EXPECT_FALSE(QFile::exists(platform::FileNameText(second[0].info)));
    const QString trash = TUserDirsEnvironment::DataHome() + "/Trash";
    EXPECT_EQ(QDir(trash + "/files").entryList({"photo*"}, QDir::Files), QStringList{"photo.jpg"});

    // Restored once, an entry is no longer in the Trash.
    failures = TTrashEntries::Restore({second[1]}, nullptr);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("no longer")) << failures[0].toStdString();
}
