// The contact sheet as the main window drives it: "一覧作成", the side image,
// the preview on a double-click and "Save", on real files under a temporary
// drive C and with the logo dialog's settings.
#include "TestSupport.h"
#include "app/AppForms.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RadioGroup.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>
#include <optional>

using app::TAppForms;

using testsupport::anyPixel;

namespace
{

class MainWindowSheetTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    std::optional<TAppForms> forms;
    app::MainWindow *form = nullptr;

    void SetUp() override
    {
        qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());
        testsupport::errorBoxes().clear();
        testsupport::beeps() = 0;
        forms.emplace(); // FormCreate makes qelm/ and qelm/dvdtmp/
        form = forms->Main.get();
    }
    void TearDown() override
    {
        forms.reset();
        qunsetenv("VOSTREL_DRIVE_C");
    }

    QString host(const QString &rel) const { return root.path() + "/qelm/" + rel; }

    void capture(const QString &name, QRgb colour)
    {
        QImage img(720, 540, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(host("dvdtmp/" + name), "BMP"));
    }

    // Makes the save dialog answer `answer` (nothing: the user cancels).
    void answerSave(std::optional<QString> answer)
    {
        form->SaveSheetDialog.SetRunner([answer](const platform::TFileDialog &) { return answer; });
    }
};

TEST_F(MainWindowSheetTest, BuildShowsTheSheetBesideTheVideoWithTheDialogsStartSettings)
{
    capture("111111261215000001.bmp", qRgb(0, 0, 200));
    capture("111111261215000000.bmp", qRgb(200, 0, 0));
    QTest::mouseClick(form->MakeSheetButton, Qt::LeftButton);
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty())
        << testsupport::errorBoxes().join("\n").toStdString();
    EXPECT_EQ(testsupport::beeps(), 0);

    // The web panel is collapsed and the side image holds the file just written.
    EXPECT_EQ(form->WebBrowser->size(), QSize(0, 0));
    ASSERT_TRUE(form->SheetPicture->HasPicture());
    EXPECT_EQ(form->SheetPicture->PictureData(), testsupport::readFile(host("dvdimg.jpg")));
    const QImage sheet = form->SheetPicture->Picture();
    EXPECT_EQ(sheet.size(), QSize(600, 1150)); // the dialog starts on "Text"
    EXPECT_EQ(form->SheetNameList->count(), 2);
    EXPECT_EQ(form->SheetNameList->item(0)->text(), QStringLiteral("111111261215000000.bmp"));
    EXPECT_GT(qRed(sheet.pixel(150, 100)), 150);  // slot 0: the first name
    EXPECT_GT(qBlue(sheet.pixel(150, 330)), 150); // slot 1

    // The logo text is stamped in the window text colour (dark on white here).
    const QRect logoRow3 = QRect(20, 825, 560, 55);
    EXPECT_TRUE(anyPixel(sheet, logoRow3, [](QRgb p) { return qGray(p) < 80; }));
}

TEST_F(MainWindowSheetTest, BuildFollowsTheLogoDialog)
{
    app::LogoDialog &dialog = *forms->Logo;
    dialog.LogoKindChoice->SetItemIndex(app::LogoDialog::kBitMap);
    form->MakeSheetButtonClick();
    EXPECT_EQ(form->SheetPicture->Picture().height(), 1125);

    dialog.LogoKindChoice->SetItemIndex(app::LogoDialog::kText);
    dialog.SetLogoColor(platform::clRed);
    dialog.LogoTextEdit->setText(QStringLiteral("LOGO"));
    form->MakeSheetButtonClick();
    const QImage sheet = form->SheetPicture->Picture();
    ASSERT_EQ(sheet.height(), 1150);
    const auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; };
    EXPECT_TRUE(anyPixel(sheet, QRect(20, 150, 200, 55), red));
    // A four-letter text ends well before the long default one would.
    EXPECT_FALSE(anyPixel(sheet, QRect(300, 150, 280, 55), red));
}

TEST_F(MainWindowSheetTest, FailedBuildShowsTheErrorAndKeepsTheOldSheet)
{
    capture("a.bmp", qRgb(0, 160, 0));
    form->MakeSheetButtonClick();
    const QByteArray before = testsupport::readFile(host("dvdimg.jpg"));
    ASSERT_FALSE(before.isEmpty());

    testsupport::writeFile(host("dvdtmp/b.bmp"), "not a bitmap");
    QTest::mouseClick(form->MakeSheetButton, Qt::LeftButton);
    ASSERT_EQ(testsupport::errorBoxes().size(), 1);
    EXPECT_TRUE(testsupport::errorBoxes().first().contains("b.bmp"))
        << testsupport::errorBoxes().first().toStdString();
    EXPECT_EQ(testsupport::readFile(host("dvdimg.jpg")), before);
    EXPECT_EQ(form->SheetPicture->PictureData(), before);
    EXPECT_EQ(form->SheetNameList->count(), 2);
    EXPECT_EQ(form->WebBrowser->size(), QSize(0, 0));
    EXPECT_EQ(testsupport::beeps(), 0);
}

TEST_F(MainWindowSheetTest, SaveWritesTheSideImagesJpegOnlyAfterABuild)
{
    EXPECT_EQ(form->SaveSheetDialog.Filter, QStringLiteral("JPEGファイル (*.jpg)|*.jpg"));
    EXPECT_EQ(form->SaveSheetDialog.DefaultExt, QStringLiteral("*.jpg"));

    // Before any build: nothing is written and there is no beep, even though
    // a sheet file from an earlier run lies on disk.
    testsupport::writeFile(host("dvdimg.jpg"), "sheet of an earlier run");
    const QString copy = root.filePath("copy.png");
    answerSave(copy);
    form->SaveSheetMenu->trigger();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(testsupport::beeps(), 0);

    form->MakeSheetButtonClick();
    const QByteArray sheet = testsupport::readFile(host("dvdimg.jpg"));
    form->SaveSheetMenu->trigger();
    EXPECT_EQ(testsupport::readFile(copy), sheet); // JPEG data, whatever the extension

    // Cancelling writes nothing; a name that cannot be written beeps once.
    answerSave(std::nullopt);
    form->SaveSheetMenu->trigger();
    answerSave(root.filePath("missing/copy.jpg"));
    form->SaveSheetMenu->trigger();
    EXPECT_EQ(testsupport::beeps(), 1);
    EXPECT_TRUE(testsupport::errorBoxes().isEmpty());
}

TEST_F(MainWindowSheetTest, DoubleClickPreviewsTheWholeSheet)
{
    app::CapturePreviewWindow &preview = *forms->Preview;
    // No sheet file yet: the preview opens empty with one beep.
    QTest::mouseDClick(form->SheetPicture, Qt::LeftButton);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(testsupport::beeps(), 1);
    EXPECT_EQ(preview.Picture->size(), QSize(600, 1125));

    for (int kind : {app::LogoDialog::kText, app::LogoDialog::kBitMap}) {
        forms->Logo->LogoKindChoice->SetItemIndex(kind);
        form->MakeSheetButtonClick();
        QTest::mouseDClick(form->SheetPicture, Qt::LeftButton);
        const int height = kind == app::LogoDialog::kText ? 1150 : 1125;
        EXPECT_EQ(preview.Picture->Picture().size(), QSize(600, height));
        EXPECT_EQ(preview.Picture->size(), QSize(600, height)); // no rows cut off
    }
    EXPECT_EQ(testsupport::beeps(), 1);
}

} // namespace
