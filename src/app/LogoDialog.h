#pragma once
// LogoDialog: the logo dialog. It holds the settings the contact sheet is
// stamped with: the logo kind (LogoKindChoice: 0 "BitMap", 1 "Text"), the logo
// text and colour (LogoTextEdit's text and font colour) and the logo bitmap file
// "c:\qelm\logo.bmp". Created hidden at start, so its initial state counts
// even if it is never shown; shown modeless, hidden by "閉じる". Owned by
// TAppForms; user-interface thread only.
#include "platform/dialogs/FileDialog.h"
#include "platform/graphics/TColor.h"
#include "sheet/TContactSheet.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLineEdit;
class QPushButton;

namespace platform
{
class TColorBox;
class TImage;
class TRadioGroup;
} // namespace platform

namespace app
{

class LogoDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QPoint kPosition{54, 179};
    static constexpr QSize kClientSize{622, 323};
    static constexpr int kBitMap = 0;
    static constexpr int kText = 1;
    // LogoTextEdit's text when the dialog is created: the logo a sheet has by default.
    static constexpr const char *kInitialLogoText = sheet::TContactSheet::kInitialLogoText;

    explicit LogoDialog(QWidget *parent = nullptr);

    QFrame *LogoFrame = nullptr;
    platform::TImage *LogoPicture = nullptr;
    QLineEdit *LogoTextEdit = nullptr;
    platform::TRadioGroup *LogoKindChoice = nullptr;
    platform::TColorBox *LogoColorBox = nullptr;
    QPushButton *LoadBmpButton = nullptr; // "Bmp読込"
    QPushButton *CloseButton = nullptr;   // "閉じる"
    platform::TFileDialog OpenLogoDialog{platform::TFileDialog::Kind::Open};

    // ---- What the contact sheet builder reads -----------------------------
    // LogoKindChoice's index: kText builds a text logo, any other value a bitmap logo.
    int LogoKind() const;
    // LogoTextEdit's text as typed, blanks included.
    QString LogoText() const;
    // LogoTextEdit's font colour (a system colour stays a system colour).
    platform::TColor LogoColor() const { return FLogoColor; }
    // Host path of the logo bitmap "c:\qelm\logo.bmp".
    static QString LogoFile();

    // Sets LogoTextEdit's font colour, the logo colour.
    void SetLogoColor(platform::TColor color);

    // ---- Handlers ---------------------------------------------------------
    void FormShow();
    void LogoKindChoiceClick();
    void LogoColorBoxClick();
    void LoadBmpButtonClick();
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void wireHandlers();
    void loadLogoOrBeep();
    void replaceLogo(const QString &chosen, const QString &logo);

    platform::TColor FLogoColor = platform::clWindowText;
};

} // namespace app
