// What the window remembers from run to run: the logo dialog's settings and
// the folders last used by File > Open and File > Save, in the user's
// configuration folder. Read once the companions are known, written when the
// window closes. Without a settings file (the first start) nothing changes,
// and a value that does not make sense is skipped.
#include "LogoDialog.h"
#include "MainWindow.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/RadioGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

namespace app
{

namespace
{

const QString kLogoKind = QStringLiteral("Logo/Kind");
const QString kLogoText = QStringLiteral("Logo/Text");
const QString kLogoColor = QStringLiteral("Logo/Color");
const QString kOpenFolder = QStringLiteral("Folders/Open");
const QString kSaveFolder = QStringLiteral("Folders/Save");
const QString kDeinterlace = QStringLiteral("Stills/Deinterlace");
const QString kCaptureAsShown = QStringLiteral("Stills/CaptureAsShown");

// A plain colour or one of the system colours the colour box offers.
bool IsKnownColor(qint64 value)
{
    if (value >= 0 && value <= 0xFFFFFF)
        return true;
    const auto color = platform::TColor(std::uint32_t(value));
    return value >= 0 && value <= 0xFFFFFFFF && platform::IsSystemColor(color) &&
           (std::uint32_t(color) & 0x00FFFFFFu) <= (std::uint32_t(platform::clInfoBk) & 0xFFu);
}

// The folder of the last chosen file, or else the folder remembered before.
QString FolderOf(const platform::TFileDialog &dialog)
{
    return dialog.FileName.isEmpty() ? dialog.Directory : QFileInfo(dialog.FileName).absolutePath();
}

} // namespace

QString MainWindow::SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vostrel/vostrel.conf");
}

void MainWindow::LoadUserSettings()
{
    if (!QFileInfo::exists(SettingsFile()))
        return;
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    for (auto [key, dialog] :
         {std::pair{kOpenFolder, &OpenDialog}, std::pair{kSaveFolder, &SaveSheetDialog}}) {
        const QString folder = settings.value(key).toString();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            dialog->Directory = folder;
    }
    if (const auto mode =
            platform::FramePipeline::ParseMode(settings.value(kDeinterlace).toString()))
        SetDeinterlace(*mode);
    if (const QVariant shown = settings.value(kCaptureAsShown); shown.isValid())
        CaptureAsShown->setChecked(shown.toBool());
    LogoDialog *logo = FCompanions.Logo;
    if (!logo)
        return;
    bool ok = false;
    const int kind = settings.value(kLogoKind).toInt(&ok);
    if (ok && (kind == LogoDialog::kBitMap || kind == LogoDialog::kText))
        logo->LogoKindChoice->SetItemIndex(kind);
    if (settings.contains(kLogoText))
        logo->LogoTextEdit->setText(settings.value(kLogoText).toString());
    const qint64 color = settings.value(kLogoColor).toLongLong(&ok);
    if (ok && IsKnownColor(color)) {
        logo->SetLogoColor(platform::TColor(std::uint32_t(color)));
        logo->LogoColorBox->SetSelected(logo->LogoColor());
    }
}

void MainWindow::SaveUserSettings() const
{
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    for (auto [key, dialog] :
         {std::pair{kOpenFolder, &OpenDialog}, std::pair{kSaveFolder, &SaveSheetDialog}}) {
        if (const QString folder = FolderOf(*dialog); !folder.isEmpty())
            settings.setValue(key, folder);
    }
    settings.setValue(kDeinterlace, platform::FramePipeline::ModeName(Deinterlace()));
    settings.setValue(kCaptureAsShown, CaptureAsShown->isChecked());
    if (const LogoDialog *logo = FCompanions.Logo) {
        settings.setValue(kLogoKind, logo->LogoKind());
        settings.setValue(kLogoText, logo->LogoText());
        settings.setValue(kLogoColor, qint64(std::uint32_t(logo->LogoColor())));
    }
    settings.sync();
}

} // namespace app
