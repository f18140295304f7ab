#pragma once
// AboutDialog: the about box. Shown modeless from the Help menu; "OK" hides
// it again. Created once at start and owned by TAppForms; user-interface
// thread only.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace platform
{
class TImage;
}

namespace app
{

class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{254, 223};

    explicit AboutDialog(QWidget *parent = nullptr);

    QFrame *OuterBevel = nullptr;
    QFrame *EmblemFrame = nullptr;
    platform::TImage *EmblemPicture = nullptr;
    QLabel *MakerLabel = nullptr;
    QLabel *ProductLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    QPushButton *OkButton = nullptr;

    void OkButtonClick();
};

} // namespace app
