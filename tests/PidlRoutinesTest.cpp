/*
 * Checks the identifier-list routines on small lists built from names and read back as names, so
 * most expectations compare plain strings instead of raw bytes. Byte sizes and offsets are checked
 * separately, because the routines walk a packed block in which a 16-bit count leads each
 * identifier and a two-byte terminator ends the list. Null and empty lists are distinct inputs
 * throughout: null has size 0, while an empty list has size 2 and stands for the desktop.
 */
#include "imgshare/PidlRoutines.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imgshare;
using platform::TItemIdList;

namespace
{

TPidl Make(const std::vector<QByteArray> &names)
{
    return TItemIdList::FromNames(names);
}

std::vector<QByteArray> Names(const TPidl &pidl)
{
    return TItemIdList::Names(pidl.get());
}

} // namespace

TEST(PidlRoutines, SizesNextAndAlloc)
{
    const TPidl p = Make({"ab", "cde"});
    // Each identifier takes its name's length plus 3 bytes, so "ab" gives 5 and "cde" gives 6, and
    // the terminator adds 2, for 13 in all.
    EXPECT_EQ(PidlSize(p.get()), 5 + 6 + 2);
    EXPECT_EQ(PidlSize(nullptr), 0);
    // The temporary list lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    EXPECT_EQ(PidlSize(Make({}).get()), 2);
    const std::uint8_t *second = PidlNext(p.get());
    ASSERT_EQ(second, p.get() + 5);
    const std::uint8_t *terminator = PidlNext(second);
    ASSERT_EQ(terminator, p.get() + 11);
    // Stepping stops at the terminator with null, which lets a loop over PidlNext end.
    EXPECT_EQ(PidlNext(terminator), nullptr);
    EXPECT_EQ(PidlNext(nullptr), nullptr);

    TPidl block = PidlAlloc(6);
    ASSERT_TRUE(block);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block.get()[i], 0);
    PidlFree(block);
    EXPECT_EQ(block, nullptr);
    PidlFree(block); // freeing none is harmless
}

TEST(PidlRoutines, ConcatCloneParentLast)
{
    const TPidl a = Make({"usr", "share"}), b = Make({"doc"});
    EXPECT_EQ(Names(PidlConcat(a.get(), b.get())),
              (std::vector<QByteArray>{"usr", "share", "doc"}));
    EXPECT_EQ(Names(PidlConcat(nullptr, b.get())), (std::vector<QByteArray>{"doc"}));
    EXPECT_EQ(Names(PidlConcat(Make({}).get(), b.get())), (std::vector<QByteArray>{"doc"}));
    // The arguments are not symmetric: a null first list yields a copy of the second, but a null
    // second list yields null.
    EXPECT_EQ(PidlConcat(a.get(), nullptr), nullptr);

    const TPidl clone = PidlClone(a.get());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), a.get());
    EXPECT_EQ(Names(clone), Names(a));
    EXPECT_EQ(PidlClone(nullptr), nullptr);

    EXPECT_EQ(Names(PidlParent(a.get())), (std::vector<QByteArray>{"usr"}));
    EXPECT_EQ(PidlSize(PidlParent(a.get()).get()), 6 + 2);
    EXPECT_EQ(Names(PidlParent(Make({"usr"}).get())), std::vector<QByteArray>{});
    EXPECT_EQ(PidlSize(PidlParent(Make({}).get()).get()), 2); // the desktop stays empty

    EXPECT_EQ(Names(PidlLast(Make({"usr", "share", "doc"}).get())),
              (std::vector<QByteArray>{"doc"}));
    EXPECT_EQ(PidlLast(Make({"usr"}).get()), nullptr); // one identifier: none
    EXPECT_EQ(PidlLast(nullptr), nullptr);
}

TEST(PidlRoutines, LastOfTheDesktopIsTheDesktopFolderName)
{
    // A home folder of the test's own, holding the desktop folder.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir("Desktop"));
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The configuration folder moves too, so a desktop location set in the real user's
    // configuration cannot change the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    const TPidl last = PidlLast(Make({}).get());
    // The environment is restored before the assertions, since a failing ASSERT_TRUE returns from
    // the test at once and would leave later tests with the temporary home.
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_TRUE(last);
    EXPECT_EQ(Names(last), (std::vector<QByteArray>{"Desktop"}));
}

TEST(PidlRoutines, CopyFirstIsTerminatedAndRefusesCountsThatDoNotFit)
{
    const TPidl p = Make({"ab", "cde"});
    const TPidl first = PidlCopyFirst(p.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(Names(first), (std::vector<QByteArray>{"ab"}));
    EXPECT_EQ(PidlSize(first.get()), 7);
    EXPECT_EQ(PidlCopyFirst(nullptr), nullptr);

    // Adding the two terminator bytes to these counts gives 65536 and 65537, which wrap to 0 and 1
    // in 16 bits. The block holds just 4 bytes, so the refusal has to come from the count alone,
    // before any copying.
    for (const std::uint16_t count : {0xFFFE, 0xFFFF}) {
        TPidl odd = PidlAlloc(4);
        odd.get()[0] = std::uint8_t(count & 0xFF);
        odd.get()[1] = std::uint8_t(count >> 8);
        EXPECT_EQ(PidlCopyFirst(odd.get()), nullptr) << count;
    }
}

TEST(PidlRoutines, SixteenBitSizesRefuseResultsThatDoNotFit)
{
    const TPidl big = Make({QByteArray(40000, 'x')});
    EXPECT_TRUE(PidlClone(big.get()));
    // One list takes 40005 bytes and fits in 16 bits; two joined need 40003 + 40003 + 2 = 80006 +
    // 2 = 80008, above 65535.
    EXPECT_EQ(PidlConcat(big.get(), big.get()), nullptr);
}

TEST(PidlRoutines, DesktopTestAndFolderComparison)
{
    EXPECT_TRUE(PidlIsDesktop(Make({}).get()));
    EXPECT_FALSE(PidlIsDesktop(Make({"tmp"}).get()));
    EXPECT_FALSE(PidlIsDesktop(nullptr));

    auto desktop = platform::TShellFolder::Desktop();
    const TPidl a = Make({"aaa"}), b = Make({"bbb"});
    EXPECT_EQ(CompareWithFolder(*desktop, a.get(), b.get()), -1);
    EXPECT_EQ(CompareWithFolder(*desktop, b.get(), a.get()), 1);
    EXPECT_EQ(CompareWithFolder(*desktop, a.get(), a.get()), 0);

    EXPECT_EQ(GetItemName(*desktop, Make({"tmp", "x.bmp"}).get(), platform::SHGDN_FORPARSING),
              "/tmp/x.bmp");
    EXPECT_EQ(GetItemName(*desktop, Make({"tmp", "x.bmp"}).get(), platform::SHGDN_INFOLDER),
              "x.bmp");
    EXPECT_EQ(GetItemName(*desktop, nullptr, platform::SHGDN_INFOLDER), "");
}
