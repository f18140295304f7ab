#pragma once
// TVersionform: the about box. Shown modeless from the Help menu; "OK" hides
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

class TVersionform : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{254, 223};

    explicit TVersionform(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    QFrame *Shape1 = nullptr;
    platform::TImage *Image1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void BitBtn1Click();
};

} // namespace app
