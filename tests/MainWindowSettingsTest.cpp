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

using app::LogoDialog;
using app::TAppForms;

namespace
{

class MainWindowSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        dialog.SetRunner([file](const platform::TFileDialog &) { return std::optional(file); });
    }

    QTemporaryDir config;
    QTemporaryDir drive;
    QByteArray previousConfig;
};

} // namespace

TEST_F(MainWindowSettingsTest, TheFirstStartIsTheDesignsAndTheNextStartKeepsTheChoices)
{
    const QString settingsFile = config.path() + "/vostrel/vostrel.conf";
    const QString videos = drive.path() + "/videos";
    const QString sheets = drive.path() + "/sheets";
    ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(sheets));
    {
        TAppForms first;
        LogoDialog &logo = *first.Logo;
        EXPECT_EQ(app::MainWindow::SettingsFile(), settingsFile);
        EXPECT_EQ(logo.LogoText(), QString::fromLatin1(LogoDialog::kInitialLogoText));
        EXPECT_EQ(logo.LogoKind(), LogoDialog::kText);
        EXPECT_EQ(logo.LogoColor(), platform::clWindowText);
        EXPECT_TRUE(first.Main->OpenDialog.Directory.isEmpty());
        EXPECT_TRUE(first.Main->SaveSheetDialog.Directory.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(settingsFile)); // nothing written while it runs

        logo.LogoTextEdit->setText(QStringLiteral("夏休み 2026"));
        logo.LogoColorBox->SetSelected(platform::clRed);
        logo.LogoColorBoxClick();
        logo.LogoKindChoice->SetItemIndex(LogoDialog::kBitMap);
        Answer(first.Main->OpenDialog, videos + "/missing.mpg");
        EXPECT_TRUE(first.Main->OpenDialog.Execute(first.Main.get()));
        Answer(first.Main->SaveSheetDialog, sheets + "/sheet.jpg");
        EXPECT_TRUE(first.Main->SaveSheetDialog.Execute(first.Main.get()));
        EXPECT_EQ(first.Main->Deinterlace(), platform::DeinterlaceMode::Auto);
        first.Main->DeinterlaceOff->trigger();
        first.Main->CaptureAsShown->trigger();
        first.Main->show();
        first.Main->close();
        EXPECT_TRUE(QFileInfo::exists(settingsFile));
    }
    TAppForms next;
    LogoDialog &logo = *next.Logo;
    EXPECT_EQ(logo.LogoText(), QStringLiteral("夏休み 2026"));
    EXPECT_EQ(logo.LogoColor(), platform::clRed);
    EXPECT_EQ(logo.LogoColorBox->Selected(), platform::clRed);
    EXPECT_EQ(logo.LogoKind(), LogoDialog::kBitMap);
    EXPECT_EQ(next.Main->OpenDialog.Directory, videos);
    EXPECT_EQ(next.Main->SaveSheetDialog.Directory, sheets);
    EXPECT_EQ(next.Main->Deinterlace(), platform::DeinterlaceMode::Off);
    EXPECT_TRUE(next.Main->DeinterlaceOff->isChecked());
    EXPECT_TRUE(next.Main->CaptureAsShown->isChecked());
}

// Values that make no sense (an edited or damaged file) are skipped; the
// others still count.
TEST_F(MainWindowSettingsTest, ValuesThatMakeNoSenseAreSkipped)
{
    {
        QDir().mkpath(config.path() + "/vostrel");
        QSettings settings(config.path() + "/vostrel/vostrel.conf", QSettings::IniFormat);
        settings.setValue("Logo/Kind", 7);
        settings.setValue("Logo/Color", "red");
        settings.setValue("Logo/Text", "kept");
        settings.setValue("Folders/Open", drive.path() + "/gone");
        settings.setValue("Folders/Save", drive.path());
    }
    TAppForms forms;
    EXPECT_EQ(forms.Logo->LogoKind(), LogoDialog::kText);
    EXPECT_EQ(forms.Logo->LogoColor(), platform::clWindowText);
    EXPECT_EQ(forms.Logo->LogoText(), "kept");
    EXPECT_TRUE(forms.Main->OpenDialog.Directory.isEmpty());
    EXPECT_EQ(forms.Main->SaveSheetDialog.Directory, drive.path());
}
