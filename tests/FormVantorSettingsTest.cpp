// What the window keeps from run to run in the user's configuration folder:
// the logo dialog's settings and the last folders of File > Open and Save.
// Each test has a configuration folder and a drive C of its own; a "run" is
// the windows created and the main window closed.
#include "TestSupport.h"
#include "app/AppForms.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/RadioGroup.h"

#include <QAction>

#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>
#include <optional>

using app::TAppForms;
using app::TTxtForm;

namespace
{

// googletest builds a new fixture object for each test, so the two temporary folders start out
// empty and are removed when the fixture is destroyed.
class FormVantorSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process, so the old value is kept here and put back
        // in TearDown for the tests that run later.
        previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("VOSTREL_DRIVE_C", drive.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        qunsetenv("VOSTREL_DRIVE_C");
    }
    // The dialogs of a run answer with these files.
    static void Answer(platform::TFileDialog &dialog, const QString &file)
    {
        // The lambda holds its own copy of the path, so the answer stays valid after the string
        // passed in is gone. Execute then gets this file without anybody choosing one.
        dialog.SetRunner([file](const platform::TFileDialog &) { return std::optional(file); });
    }

    QTemporaryDir config;
    QTemporaryDir drive;
    QByteArray previousConfig;
};

} // namespace

TEST_F(FormVantorSettingsTest, TheFirstStartIsTheDesignsAndTheNextStartKeepsTheChoices)
{
    const QString settingsFile = config.path() + "/vostrel/vostrel.conf";
    const QString videos = drive.path() + "/videos";
    const QString sheets = drive.path() + "/sheets";
    ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(sheets));
    {
        // The inner block is the first run. Its windows are destroyed at the closing brace, before
        // the second set is built.
        TAppForms first;
        TTxtForm &logo = *first.TxtForm;
        EXPECT_EQ(app::TFormVantor::SettingsFile(), settingsFile);
        EXPECT_EQ(logo.LogoText(), QString::fromLatin1(TTxtForm::kInitialLogoText));
        EXPECT_EQ(logo.LogoKind(), TTxtForm::kText);
        EXPECT_EQ(logo.LogoColor(), platform::clWindowText);
        EXPECT_TRUE(first.FormVantor->OpenDialog.Directory.isEmpty());
        EXPECT_TRUE(first.FormVantor->SavePictureDialog1.Directory.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(settingsFile)); // nothing written while it runs

        logo.Edit1->setText(QStringLiteral("夏休み 2026"));
        logo.ColorBox1->SetSelected(platform::clRed);
        // Setting the selection is followed by a direct call of the click handler, which plays the
        // part of the user's click.
        logo.ColorBox1Click();
        logo.RadioGroup1->SetItemIndex(TTxtForm::kBitMap);
        // Only the folder exists, not missing.mpg. The dialog still has to succeed, and the next
        // run must start in the folder part of the path, videos.
        Answer(first.FormVantor->OpenDialog, videos + "/missing.mpg");
        EXPECT_TRUE(first.FormVantor->OpenDialog.Execute(first.FormVantor.get()));
        Answer(first.FormVantor->SavePictureDialog1, sheets + "/sheet.jpg");
        EXPECT_TRUE(first.FormVantor->SavePictureDialog1.Execute(first.FormVantor.get()));
        EXPECT_EQ(first.FormVantor->Deinterlace(), platform::DeinterlaceMode::Auto);
        first.FormVantor->DeinterlaceOff->trigger();
        first.FormVantor->CaptureAsShown->trigger();
        first.FormVantor->show();
        first.FormVantor->close();
        EXPECT_TRUE(QFileInfo::exists(settingsFile));
    }
    // The new windows share no objects with the first ones, so the choices must have outlasted the
    // windows that held them.
    TAppForms next;
    TTxtForm &logo = *next.TxtForm;
    EXPECT_EQ(logo.LogoText(), QStringLiteral("夏休み 2026"));
    EXPECT_EQ(logo.LogoColor(), platform::clRed);
    EXPECT_EQ(logo.ColorBox1->Selected(), platform::clRed);
    EXPECT_EQ(logo.LogoKind(), TTxtForm::kBitMap);
    EXPECT_EQ(next.FormVantor->OpenDialog.Directory, videos);
    EXPECT_EQ(next.FormVantor->SavePictureDialog1.Directory, sheets);
    // The mode was Auto before the menu item was triggered. Both the mode in use and the menu's
    // tick have to come back, as one could be restored without the other.
    EXPECT_EQ(next.FormVantor->Deinterlace(), platform::DeinterlaceMode::Off);
    EXPECT_TRUE(next.FormVantor->DeinterlaceOff->isChecked());
    EXPECT_TRUE(next.FormVantor->CaptureAsShown->isChecked());
}

// Values that make no sense (an edited or damaged file) are skipped; the
// others still count.
TEST_F(FormVantorSettingsTest, ValuesThatMakeNoSenseAreSkipped)
{
    {
        // QSettings writes its pending values at the latest in its destructor, so this block has
        // to end before TAppForms is built and reads the file.
        QDir().mkpath(config.path() + "/vostrel");
        QSettings settings(config.path() + "/vostrel/vostrel.conf", QSettings::IniFormat);
        // A number, but not one of the logo kinds, so the kind stays at the first start's kText.
        settings.setValue("Logo/Kind", 7);
        settings.setValue("Logo/Color", "red");
        settings.setValue("Logo/Text", "kept");
        // This folder is never created, so the open dialog must start with no folder. The save
        // folder below does exist and is taken over.
        settings.setValue("Folders/Open", drive.path() + "/gone");
        settings.setValue("Folders/Save", drive.path());
    }
    TAppForms forms;
    EXPECT_EQ(forms.TxtForm->LogoKind(), TTxtForm::kText);
    EXPECT_EQ(forms.TxtForm->LogoColor(), platform::clWindowText);
    EXPECT_EQ(forms.TxtForm->LogoText(), "kept");
    EXPECT_TRUE(forms.FormVantor->OpenDialog.Directory.isEmpty());
    EXPECT_EQ(forms.FormVantor->SavePictureDialog1.Directory, drive.path());
}
