#pragma once
// Tdriveform: the drive dialog. Chooses the default DVD drive (D: to G:) and
// writes its index to "c:\qelm\Drive.txt" when closed with "閉じる". Shown
// modeless from the Setting menu. Created once at start and owned by
// TAppForms; user-interface thread only.
#include <QDialog>

class QPushButton;

namespace platform
{
class TRadioGroup;
}

namespace app
{

class Tdriveform : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{176, 155};

    explicit Tdriveform(QWidget *parent = nullptr);

    platform::TRadioGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "閉じる"

    // Selects the item stored in the default drive file, if there is one.
    void FormShow();
    // Writes the selected index as the default drive file's only line and closes.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace app
