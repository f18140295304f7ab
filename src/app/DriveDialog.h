#pragma once
// DriveDialog: the drive dialog. Chooses the default DVD drive (D: to G:) and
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

class DriveDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{176, 155};

    explicit DriveDialog(QWidget *parent = nullptr);

    platform::TRadioGroup *DriveChoice = nullptr;
    QPushButton *CloseButton = nullptr; // "閉じる"

    // Selects the item stored in the default drive file, if there is one.
    void FormShow();
    // Writes the selected index as the default drive file's only line and closes.
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace app
