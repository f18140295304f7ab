// The logo dialog: its start state, the reset to "Text" on every showing, the
// kind switch, the colour pick and "Bmp読込" with its file cases.
#include "app/LogoDialog.h"
#include "TestSupport.h"
#include "app/DriveDialog.h"
#include "platform/graphics/TColor.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RadioGroup.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using app::LogoDialog;

namespace
{

// Exercises a real dialog object through its widgets, with a temporary folder standing in for
// drive C. The fixture maps the drive before a test body builds its form, so the dialog and the
// test meet at the same logo file. Tests write bitmap bytes there, click, and then compare the
// file, the loaded picture and the recorded error boxes and beeps. The file chooser is replaced by
// a runner that returns a fixed choice, so nothing waits for a user.
QByteArray bmpBytes(const QSize &size, QRgb color)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the caller holds the exact encoded file and can
    // later compare it byte for byte with the logo on disk.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class LogoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mapping must be in place before a test constructs its form. The error list and beep
        // counter are shared by the whole process, so they are reset here as well.
        qputenv("VOSTREL_DRIVE_C", drive.path().toUtf8());
        QDir(drive.path()).mkpath(QStringLiteral("qelm"));
        testsupport::errorBoxes().clear();
        testsupport::beeps() = 0;
    }
    // Runs before `drive` is destroyed, so a later test in the same process does not inherit a
    // path to a deleted folder.
    void TearDown() override { qunsetenv("VOSTREL_DRIVE_C"); }

    QString logo() const { return drive.filePath(QStringLiteral("qelm/logo.bmp")); }
    QString file(const QString &name) const { return drive.filePath(name); }

    // Makes "Bmp読込" take `choice` (nothing = the user cancels) and presses it.
    void pressBmpLoad(LogoDialog &form, std::optional<QString> choice)
    {
        // The choice is captured by value because the runner stays in the form after this helper
        // returns. The filter check runs only when the button really opens the chooser.
        form.OpenLogoDialog.SetRunner([choice](const platform::TFileDialog &dialog) {
            EXPECT_EQ(dialog.QtFilter(), QStringLiteral("ビートマップファイル (*.bmp)"));
            return choice;
        });
        QTest::mouseClick(form.LoadBmpButton, Qt::LeftButton);
    }

    void clickRadio(LogoDialog &form, int index)
    {
        // Clicks 4 pixels from the left edge at half height, where a radio button draws its
        // indicator. The centre of a wide button can lie beyond its label, where Qt counts no hit.
        QTest::mouseClick(form.LogoKindChoice->Button(index), Qt::LeftButton, {},
                          QPoint(4, form.LogoKindChoice->Button(index)->height() / 2));
    }

    QTemporaryDir drive;
};

TEST_F(LogoDialogTest, StartsHiddenWithTextLogoAndWindowTextColour)
{
    LogoDialog form;
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("TxtForm"));
    EXPECT_EQ(form.size(), QSize(622, 323));
    EXPECT_EQ(form.LogoKind(), LogoDialog::kText);
    EXPECT_EQ(form.LogoText(), QStringLiteral("         OrlithTools"));
    EXPECT_EQ(form.LogoColor(), platform::clWindowText);
    EXPECT_EQ(form.LogoTextEdit->font().pixelSize(), 47);
    EXPECT_EQ(form.LogoTextEdit->geometry(), QRect(24, 168, 569, 55));
    EXPECT_EQ(form.LogoKindChoice->geometry(), QRect(432, 248, 177, 33));
    EXPECT_EQ(form.LogoKindChoice->Button(0)->text(), QStringLiteral("BitMap"));
    EXPECT_EQ(form.LogoKindChoice->Button(1)->text(), QStringLiteral("Text"));
    EXPECT_EQ(form.LoadBmpButton->text(), QStringLiteral("Bmp読込"));
    EXPECT_EQ(form.CloseButton->text(), QStringLiteral("閉じる"));
    // The other tests depend on this: they read and write `logo()` directly and expect the dialog
    // to use that very file.
    EXPECT_EQ(form.LogoFile(), logo());
}

TEST_F(LogoDialogTest, BitMapShowsTheLogoAndEveryShowingResetsToText)
{
    // Width and height differ so that a mix-up of the two would show in the size check.
    testsupport::writeFile(logo(), bmpBytes({100, 50}, qRgb(255, 0, 0)));
    LogoDialog form;
    form.show();
    clickRadio(form, LogoDialog::kBitMap);
    EXPECT_EQ(form.LogoKind(), LogoDialog::kBitMap);
    // `isHidden` reports the edit box's own state. `isVisible` would also be false whenever the
    // dialog itself is hidden.
    EXPECT_TRUE(form.LogoTextEdit->isHidden());
    ASSERT_TRUE(form.LogoPicture->HasPicture());
    EXPECT_EQ(form.LogoPicture->Picture().size(), QSize(100, 50));

    QTest::mouseClick(form.CloseButton, Qt::LeftButton); // "閉じる"
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.LogoKind(), LogoDialog::kBitMap); // kept while hidden
    // The reset belongs to showing, not closing: the kind is still BitMap just before this call
    // and Text just after it.
    form.show();
    EXPECT_EQ(form.LogoKind(), LogoDialog::kText);
    EXPECT_FALSE(form.LogoTextEdit->isHidden());
    EXPECT_FALSE(form.LogoPicture->HasPicture());
    EXPECT_EQ(testsupport::beeps(), 0);
}

TEST_F(LogoDialogTest, UnreadableLogoBeepsOnShowingAndOnBitMap)
{
    testsupport::writeFile(logo(), "not a bitmap");
    LogoDialog form;
    form.show();
    // The logo is tried on showing even though the kind is Text. Choosing BitMap tries it again,
    // which takes the count from 1 to 2.
    EXPECT_EQ(testsupport::beeps(), 1);
    clickRadio(form, LogoDialog::kBitMap);
    EXPECT_EQ(testsupport::beeps(), 2);
    EXPECT_FALSE(form.LogoPicture->HasPicture());
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(LogoDialogTest, ColourPickedWhileEditBoxIsHiddenIsStoredAndShownLater)
{
    LogoDialog form;
    form.show();
    clickRadio(form, LogoDialog::kBitMap);
    ASSERT_TRUE(form.LogoTextEdit->isHidden());
    const int red = form.LogoColorBox->findText(QStringLiteral("Red"));
    ASSERT_GE(red, 0);
    form.LogoColorBox->setCurrentIndex(red);
    // `setCurrentIndex` does not emit `activated`, which Qt reserves for a user's choice, so the
    // signal is sent by hand to reach the dialog's handler.
    emit form.LogoColorBox->activated(red); // the user's pick
    EXPECT_EQ(form.LogoColor(), platform::clRed);
    clickRadio(form, LogoDialog::kText);
    EXPECT_FALSE(form.LogoTextEdit->isHidden());
    // The colour was picked while the edit box was hidden, so this proves that it reaches the
    // box's palette and not only the stored value.
    EXPECT_EQ(form.LogoTextEdit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(form.LogoColor(), platform::clRed);
}

TEST_F(LogoDialogTest, CancellingBmpLoadKeepsTheOldLogo)
{
    const QByteArray old = bmpBytes({10, 10}, qRgb(0, 0, 255));
    testsupport::writeFile(logo(), old);
    LogoDialog form;
    form.show();
    pressBmpLoad(form, std::nullopt);
    EXPECT_EQ(testsupport::readFile(logo()), old);
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(LogoDialogTest, BmpLoadReplacesTheLogoWithoutChangingKindOrEditBox)
{
    testsupport::writeFile(logo(), bmpBytes({10, 10}, qRgb(0, 0, 255)));
    // Both size and colour differ from the old logo, so neither the byte check nor the picture
    // check can pass on stale data.
    const QByteArray chosen = bmpBytes({100, 50}, qRgb(0, 255, 0));
    testsupport::writeFile(file("pick/new.bmp"), chosen);
    LogoDialog form;
    form.show();
    pressBmpLoad(form, file("pick/new.bmp"));
    EXPECT_EQ(testsupport::readFile(logo()), chosen);
    ASSERT_TRUE(form.LogoPicture->HasPicture());
    EXPECT_EQ(form.LogoPicture->Picture().size(), QSize(100, 50));
    EXPECT_EQ(form.LogoKind(), LogoDialog::kText);
    EXPECT_FALSE(form.LogoTextEdit->isHidden());
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
    // Only the logo is left in the working folder: no temporary file.
    EXPECT_EQ(QDir(drive.filePath("qelm")).entryList(QDir::Files), QStringList({"logo.bmp"}));
}

TEST_F(LogoDialogTest, BmpLoadIntoAMissingLogo)
{
    const QByteArray chosen = bmpBytes({20, 20}, qRgb(0, 255, 0));
    testsupport::writeFile(file("new.bmp"), chosen);
    // The form is never shown here, so the picture cannot come from the loading done on showing;
    // the button alone must create the file and display it.
    LogoDialog form;
    pressBmpLoad(form, file("new.bmp"));
    EXPECT_EQ(testsupport::readFile(logo()), chosen);
    EXPECT_TRUE(form.LogoPicture->HasPicture());
}

TEST_F(LogoDialogTest, ChoosingTheLogoItselfKeepsIt)
{
    const QByteArray old = bmpBytes({30, 20}, qRgb(0, 0, 255));
    testsupport::writeFile(logo(), old);
    LogoDialog form;
    // Source and target are one file. Emptying or deleting the target before reading the source
    // would destroy the logo, and the byte comparison would catch it.
    pressBmpLoad(form, logo());
    EXPECT_EQ(testsupport::readFile(logo()), old);
    EXPECT_TRUE(form.LogoPicture->HasPicture());
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

// A choice that cannot become the logo is reported by the error box and the old logo stays.
TEST_F(LogoDialogTest, BadChoiceIsReportedAndTheOldLogoStays)
{
    struct Case {
        const char *name;
        QByteArray content; // empty: the chosen file does not exist
    };
    const Case cases[] = {{"broken.bmp", "BM but not really a bitmap"},
                          {"photo.bmp", QByteArray::fromHex("ffd8ffe000104a464946")},
                          {"missing.bmp", {}}};
    const QByteArray old = bmpBytes({10, 10}, qRgb(0, 0, 255));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the logo on every pass, so damage done by one case cannot spoil the next.
        testsupport::writeFile(logo(), old);
        if (!c.content.isEmpty())
            testsupport::writeFile(file(c.name), c.content);
        testsupport::errorBoxes().clear();
        LogoDialog form;
        pressBmpLoad(form, file(c.name));
        // Stops the test when the list is empty, because `first()` below needs an element.
        ASSERT_EQ(testsupport::errorBoxes().size(), 1);
        EXPECT_TRUE(testsupport::errorBoxes().first().contains(file(c.name)))
            << testsupport::errorBoxes().first().toStdString();
        EXPECT_EQ(testsupport::readFile(logo()), old);
        EXPECT_EQ(QDir(drive.filePath("qelm")).entryList(QDir::Files), QStringList({"logo.bmp"}));
        // The dialog goes on working after the error box.
        pressBmpLoad(form, std::nullopt);
        EXPECT_EQ(testsupport::errorBoxes().size(), 1);
    }
}

} // namespace

TEST_F(LogoDialogTest, EnterInTheTextBoxOrTheRadioGroupPressesNoButton)
{
    LogoDialog form;
    app::DriveDialog drives;
    int presses = 0;
    // Qt makes push buttons in a dialog auto-default, so Enter in another widget can press one.
    // Counting clicks on all three buttons catches that, including a press that closes nothing.
    for (QPushButton *button : {form.LoadBmpButton, form.CloseButton, drives.CloseButton})
        QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    form.show();
    drives.show();
    QTest::keyClick(form.LogoTextEdit, Qt::Key_Return);
    QTest::keyClick(form.LogoKindChoice->Button(1), Qt::Key_Return);
    // `Key_Enter` is the keypad key and `Key_Return` the main one; dialogs treat both as a request
    // to press the default button.
    QTest::keyClick(drives.DriveChoice->Button(0), Qt::Key_Enter);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(drives.isVisible());
}
