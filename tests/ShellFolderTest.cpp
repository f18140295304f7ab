/*
 * Checks the shell layer against a real temporary folder: identifier lists, enumeration, parsing,
 * attributes, ordering, renaming, links and the launcher. The fixture turns the folder's path into
 * an identifier list through the desktop folder and binds to it, so its tests already rest on
 * parsing and binding. They get child identifiers by enumerating or parsing and pass raw pointers
 * to the folder's methods while the owning TPidl stays alive. Expected names, sizes and orders
 * come from the files made in SetUp, so a change there reaches several tests.
 */
#include "platform/shell/ShellFolder.h"
#include "TestSupport.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace
{

// A temporary folder with a few files, a sub-folder, a hidden file and links.
class ShellFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        // Sizes and extensions are chosen so that sorting by name, by size and by extension gives
        // three different orders; see the CompareIDs test before changing them.
        testsupport::writeFile(root + "/b10.bmp", QByteArray(30, 'b'));
        testsupport::writeFile(root + "/B2.bmp", QByteArray(10, 'b'));
        testsupport::writeFile(root + "/a.jpg", QByteArray(20, 'j'));
        testsupport::writeFile(root + "/.hidden", "h");
        ASSERT_TRUE(QDir(root).mkdir("zsub"));
        ASSERT_TRUE(QFile::link(root + "/zsub", root + "/tosub"));
        // The parsed list is a temporary that lives until the end of this full expression, which
        // is long enough for the call that reads its pointer.
        folder = TShellFolder::Desktop()->BindToObject(
            TShellFolder::Desktop()->ParseDisplayName(root).get());
        ASSERT_TRUE(folder);
    }

    std::vector<QString> Names(std::uint32_t flags)
    {
        std::vector<TPidl> children;
        EXPECT_TRUE(folder->EnumObjects(flags, children));
        std::vector<QString> names;
        for (const TPidl &c : children)
            names.push_back(*folder->GetDisplayNameOf(c.get(), SHGDN_INFOLDER));
        // Sorting removes any dependence on directory order. QString compares by code unit here,
        // so the expected lists run ".hidden", "B2.bmp", "a.jpg": dot, then upper case, then lower
        // case.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The child's identifier as the folder makes it; a made-up one for a missing name.
    TPidl Child(const QString &name)
    {
        if (TPidl parsed = folder->ParseDisplayName(root + "/" + name))
            return parsed;
        // Lets a test hand the folder an item that is not on disk, where parsing gives nothing.
        return TItemIdList::FromNames({QFile::encodeName(name)});
    }

    QTemporaryDir dir;
    QString root;
    std::shared_ptr<TShellFolder> folder;
};

} // namespace

TEST(ItemIdList, StandardLayoutOneIdentifierPerComponent)
{
    // The allocator is shared by the whole process, so the test measures the change from this
    // count and not an absolute number.
    const long live = TShellAllocator::Instance().Live();
    {
        const TPidl pidl = TItemIdList::FromItems({{"ab", ikFile}, {"c", ikFolder}});
        // Each identifier is a two-byte size, low byte first, that counts itself, then a kind byte
        // and the name. "ab" gives 2 + 1 + 2 = 5 and "c" gives 2 + 1 + 1 = 4; a zero size ends the
        // list.
        const std::uint8_t expected[] = {5, 0, ikFile, 'a', 'b', 4, 0, ikFolder, 'c', 0, 0};
        ASSERT_TRUE(pidl);
        EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), pidl.get()));
        EXPECT_EQ(TItemIdList::Count(pidl.get()), 2);
        EXPECT_EQ(TItemIdList::Names(pidl.get()), (std::vector<QByteArray>{"ab", "c"}));
        EXPECT_EQ(TItemIdList::FirstKind(pidl.get()), ikFile);
        // Adding the first identifier's size, 5, lands on the second one, which can be read as a
        // list in its own right.
        EXPECT_EQ(TItemIdList::FirstKind(pidl.get() + 5), ikFolder);
        const TPidl empty = TItemIdList::FromNames({});
        EXPECT_EQ(empty.get()[0] | empty.get()[1], 0);
        // The empty list counts too: it is an allocated block holding just the zero size. Both
        // blocks are released when this scope closes, before the last check.
        EXPECT_EQ(TShellAllocator::Instance().Live(), live + 2);
    }
    EXPECT_EQ(TShellAllocator::Instance().Live(), live);
}

TEST_F(ShellFolderTest, EnumeratesFoldersNonFoldersAndHidden)
{
    const std::uint32_t all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
    EXPECT_EQ(Names(all),
              (std::vector<QString>{".hidden", "B2.bmp", "a.jpg", "b10.bmp", "tosub", "zsub"}));
    EXPECT_EQ(Names(SHCONTF_FOLDERS), (std::vector<QString>{"zsub"}));
    // A link to a folder is listed as a non-folder, as a shortcut would be.
    EXPECT_EQ(Names(SHCONTF_NONFOLDERS),
              (std::vector<QString>{"B2.bmp", "a.jpg", "b10.bmp", "tosub"}));
    std::vector<TPidl> none;
    // A folder that cannot be read reports failure, which callers can tell apart from an empty
    // folder.
    EXPECT_FALSE(TShellFolder(QFile::encodeName(root + "/missing")).EnumObjects(all, none));
}

TEST_F(ShellFolderTest, ParsesOnlyExistingAbsolutePathsWithoutNormalising)
{
    const auto desktop = TShellFolder::Desktop();
    // In and out: the caller sets the bits it asks about and reads the answer from the same
    // variable. The check masks the result so that other bits cannot affect it.
    std::uint32_t attributes = SFGAO_FOLDER | SFGAO_LINK;
    const TPidl file = desktop->ParseDisplayName(root + "/a.jpg", &attributes);
    ASSERT_TRUE(file);
    EXPECT_EQ(attributes & (SFGAO_FOLDER | SFGAO_LINK), 0u);
    EXPECT_EQ(*desktop->GetDisplayNameOf(file.get(), SHGDN_FORPARSING), root + "/a.jpg");
    EXPECT_EQ(*desktop->GetDisplayNameOf(file.get(), SHGDN_INFOLDER), "a.jpg");
    EXPECT_EQ(*desktop->GetDisplayNameOf(file.get(), SHGDN_FOREDITING), "a.jpg");

    // The dotted paths lead to a file that exists, yet are refused because of their "." or ".."
    // component. The others are relative, absent, wrong in case, or empty.
    for (const QString &bad : {QString("a.jpg"), root + "/zsub/../a.jpg", root + "/./a.jpg",
                               root + "/nothere.jpg", root + "/A.JPG", QString()})
        EXPECT_FALSE(desktop->ParseDisplayName(bad)) << bad.toStdString();
    // Doubled separators are skipped, so the parsed name differs from the text.
    const TPidl doubled = desktop->ParseDisplayName(root + "//a.jpg");
    ASSERT_TRUE(doubled);
    EXPECT_EQ(*desktop->GetDisplayNameOf(doubled.get(), SHGDN_FORPARSING), root + "/a.jpg");
    // The root parses to the desktop's empty list.
    const TPidl top = desktop->ParseDisplayName("/");
    ASSERT_TRUE(top);
    EXPECT_EQ(TItemIdList::Count(top.get()), 0);
}

TEST_F(ShellFolderTest, BindsOnlyToFolders)
{
    const TPidl sub = Child("zsub");
    const auto bound = folder->BindToObject(sub.get());
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->Path(), root + "/zsub");
    EXPECT_FALSE(folder->BindToObject(Child("a.jpg").get()));
    EXPECT_FALSE(folder->BindToObject(Child("nothere").get()));
}

TEST_F(ShellFolderTest, AttributesFromStatAndAccess)
{
    // Asks about one item and keeps just the bits in the mask. The TPidl is held in a local
    // because the array stores a bare pointer into it.
    const auto attrs = [&](const QString &name, std::uint32_t mask) {
        const TPidl c = Child(name);
        const std::uint8_t *one[] = {c.get()};
        std::uint32_t a = mask;
        EXPECT_TRUE(folder->GetAttributesOf(one, 1, a)) << name.toStdString();
        return a & mask;
    };
    const std::uint32_t kind = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_LINK | SFGAO_HIDDEN;
    EXPECT_EQ(attrs("zsub", kind), SFGAO_FOLDER | SFGAO_FILESYSANCESTOR);
    EXPECT_EQ(attrs("tosub", kind), SFGAO_LINK);
    EXPECT_EQ(attrs(".hidden", kind), SFGAO_HIDDEN);
    EXPECT_EQ(attrs("a.jpg", SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANCOPY | SFGAO_FILESYSTEM),
              SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANCOPY | SFGAO_FILESYSTEM);
    EXPECT_EQ(attrs("zsub", SFGAO_DROPTARGET), SFGAO_DROPTARGET);
    EXPECT_EQ(attrs("a.jpg", SFGAO_DROPTARGET), 0u);

    // Two items share only their common bits; a missing item fails the query.
    const TPidl a = Child("a.jpg"), s = Child("zsub"), m = Child("nothere");
    const std::uint8_t *both[] = {a.get(), s.get()};
    std::uint32_t shared = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    ASSERT_TRUE(folder->GetAttributesOf(both, 2, shared));
    // The file has no folder bit, so that bit drops out of the shared answer, while the file
    // system bit holds for both.
    EXPECT_EQ(shared & (SFGAO_FOLDER | SFGAO_FILESYSTEM), SFGAO_FILESYSTEM);
    // A missing item answers its kind from its identifier, but fails access bits.
    const std::uint8_t *missing[] = {m.get()};
    std::uint32_t kindOnly = SFGAO_FOLDER;
    EXPECT_TRUE(folder->GetAttributesOf(missing, 1, kindOnly));
    std::uint32_t access = SFGAO_CANRENAME;
    EXPECT_FALSE(folder->GetAttributesOf(missing, 1, access));

    if (geteuid() != 0) { // root may write anywhere
        // Renaming or deleting an entry needs write permission on its folder, not on the file.
        // With 0555 both bits clear, though the query itself still succeeds.
        ASSERT_EQ(chmod(QFile::encodeName(root).constData(), 0555), 0);
        EXPECT_EQ(attrs("a.jpg", SFGAO_CANRENAME | SFGAO_CANDELETE), 0u);
        // Write permission must come back before the fixture ends, or the temporary folder's
        // contents could not be removed.
        chmod(QFile::encodeName(root).constData(), 0755);
    }
}

TEST_F(ShellFolderTest, ComparesFoldersFirstThenNaturalNameOrByColumn)
{
    std::vector<TPidl> children;
    ASSERT_TRUE(folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children));
    const auto order = [&](int column) {
        // std::sort needs a strict ordering and does not preserve the order of equal items, so
        // ties must be settled inside CompareIDs. Each call also starts from the order left by the
        // previous one.
        std::sort(children.begin(), children.end(), [&](const TPidl &x, const TPidl &y) {
            return folder->CompareIDs(column, x.get(), y.get()) < 0;
        });
        std::vector<QString> names;
        for (const TPidl &c : children)
            names.push_back(*folder->GetDisplayNameOf(c.get(), SHGDN_INFOLDER));
        return names;
    };
    // Digits compare as numbers and case is ignored: B2 precedes b10 because 2 < 10, where plain
    // text would put "b10" before "b2".
    EXPECT_EQ(order(0), (std::vector<QString>{"zsub", "a.jpg", "B2.bmp", "b10.bmp", "tosub"}));
    // Size: 10, 20, 30 bytes; the link's own size is its target text's length.
    const auto bySize = order(1);
    // The link's place is not checked, since its size varies with the length of the temporary
    // path.
    EXPECT_EQ(bySize.front(), "zsub");
    EXPECT_LT(std::find(bySize.begin(), bySize.end(), "B2.bmp"),
              std::find(bySize.begin(), bySize.end(), "a.jpg"));
    EXPECT_LT(std::find(bySize.begin(), bySize.end(), "a.jpg"),
              std::find(bySize.begin(), bySize.end(), "b10.bmp"));
    // This column groups by extension, with none first, then bmp, then jpg. B2 and b10 tie on bmp
    // and fall back to the name order.
    EXPECT_EQ(order(2), (std::vector<QString>{"zsub", "tosub", "B2.bmp", "b10.bmp", "a.jpg"}));

    // Only the same item compares equal; names differing in case do not.
    const TPidl lower = Child("x.bmp"), upper = Child("X.BMP");
    EXPECT_EQ(folder->CompareIDs(0, lower.get(), lower.get()), 0);
    EXPECT_NE(folder->CompareIDs(0, lower.get(), upper.get()), 0);
    // Multi-level lists compare component by component; the empty list comes first.
    const TPidl deep = TItemIdList::FromItems({{"zsub", ikFolder}, {"q", ikFile}});
    const TPidl shallow = Child("zsub");
    const TPidl empty = TItemIdList::FromNames({});
    // Both lists begin with zsub, so the one with a further component sorts after the one that
    // ends there.
    EXPECT_GT(folder->CompareIDs(0, deep.get(), shallow.get()), 0);
    EXPECT_LT(folder->CompareIDs(0, empty.get(), shallow.get()), 0);
    EXPECT_EQ(folder->CompareIDs(0, empty.get(), empty.get()), 0);
}

TEST_F(ShellFolderTest, SetNameOfRenamesInPlaceAndNeverOverwrites)
{
    const TPidl jpg = Child("a.jpg");
    EXPECT_FALSE(folder->SetNameOf(jpg.get(), "B2.bmp", SHGDN_NORMAL)); // exists
    // A refused rename must also leave the existing target's bytes untouched.
    EXPECT_EQ(testsupport::readFile(root + "/B2.bmp"), QByteArray(10, 'b'));
    for (const QString &bad : {QString(), QString("."), QString(".."), QString("x/y.jpg")})
        EXPECT_FALSE(folder->SetNameOf(jpg.get(), bad, SHGDN_NORMAL)) << bad.toStdString();
    EXPECT_FALSE(folder->SetNameOf(Child("nothere").get(), "n.jpg", SHGDN_NORMAL));

    // The new name comes back in a new list; later calls must use that one, as the old list still
    // names a.jpg.
    const TPidl renamed = folder->SetNameOf(jpg.get(), "c.jpg", SHGDN_NORMAL);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*folder->GetDisplayNameOf(renamed.get(), SHGDN_FORPARSING), root + "/c.jpg");
    EXPECT_FALSE(QFile::exists(root + "/a.jpg"));
    EXPECT_EQ(testsupport::readFile(root + "/c.jpg"), QByteArray(20, 'j'));
}

TEST_F(ShellFolderTest, SpecialFoldersAndLinks)
{
    const TPidl desktop = TShellFolder::SpecialFolderLocation(CSIDL_DESKTOP);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(TItemIdList::Count(desktop.get()), 0);
    EXPECT_EQ(*TShellFolder::Desktop()->GetDisplayNameOf(desktop.get(), SHGDN_FORPARSING), "/");

    QString target;
    bool isFolder = false;
    ASSERT_TRUE(TShellLink::Resolve(root + "/tosub", target, isFolder));
    // The expected side is made canonical too, because the temporary folder's own path may pass
    // through a link.
    EXPECT_EQ(target, QDir(root + "/zsub").canonicalPath());
    EXPECT_TRUE(isFolder);
    EXPECT_FALSE(TShellLink::Resolve(root + "/a.jpg", target, isFolder));
    ASSERT_TRUE(QFile::link(root + "/gone", root + "/dangling"));
    EXPECT_FALSE(TShellLink::Resolve(root + "/dangling", target, isFolder));
}

TEST(ShellLauncher, OpensThroughTheInstalledLauncher)
{
    std::vector<QUrl> opened;
    // The launcher is global and this one captures a local by reference, so the old one is put
    // back before any fatal assertion can leave the test.
    const auto old = TShellLauncher::SetLauncher([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(TShellLauncher::Open("/tmp/a b%HOME%.txt"));
    TShellLauncher::SetLauncher(old);
    ASSERT_EQ(opened.size(), 1u);
    // The space and percent signs must survive the trip through QUrl, with no decoding and no
    // variable expansion.
    EXPECT_EQ(opened[0].toLocalFile(), "/tmp/a b%HOME%.txt"); // taken literally
}
