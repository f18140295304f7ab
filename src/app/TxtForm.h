#pragma once
// TTxtForm: the logo dialog. It holds the settings the contact sheet is
// stamped with: the logo kind (RadioGroup1: 0 "BitMap", 1 "Text"), the logo
// text and colour (Edit1's text and font colour) and the logo bitmap file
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

class TTxtForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr QPoint kPosition{54, 179};
    static constexpr QSize kClientSize{622, 323};
    static constexpr int kBitMap = 0;
    static constexpr int kText = 1;
    // Edit1's text when the dialog is created: the logo a sheet has by default.
    static constexpr const char *kInitialLogoText = TContactSheet::kInitialLogoText;

    explicit TTxtForm(QWidget *parent = nullptr);

    QFrame *Shape1 = nullptr;
    platform::TImage *Image1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    platform::TRadioGroup *RadioGroup1 = nullptr;
    platform::TColorBox *ColorBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "Bmp読込"
    QPushButton *BitBtn2 = nullptr; // "閉じる"
    platform::TFileDialog OpenPictureDialog1{platform::TFileDialog::Kind::Open};

    // ---- What the contact sheet builder reads -----------------------------
    // RadioGroup1's index: kText builds a text logo, any other value a bitmap logo.
    int LogoKind() const;
    // Edit1's text as typed, blanks included.
    QString LogoText() const;
    // Edit1's font colour (a system colour stays a system colour).
    platform::TColor LogoColor() const { return FEdit1FontColor; }
    // Host path of the logo bitmap "c:\qelm\logo.bmp".
    static QString LogoFile();

    // Sets Edit1's font colour, the logo colour.
    void SetEdit1FontColor(platform::TColor color);

    // ---- Handlers ---------------------------------------------------------
    void FormShow();
    void RadioGroup1Click();
    void ColorBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void wireHandlers();
    void loadLogoOrBeep();
    void replaceLogo(const QString &chosen, const QString &logo);

    platform::TColor FEdit1FontColor = platform::clWindowText;
};

} // namespace app
