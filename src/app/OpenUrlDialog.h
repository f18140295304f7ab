#pragma once
// OpenUrlDialog: the Open URL dialog. Created for each use without an owner,
// shown modally and destroyed afterwards; its URL box starts with "mms://".
// User-interface thread only.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace app
{

class OpenUrlDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{299, 60};

    explicit OpenUrlDialog(QWidget *parent = nullptr);

    QLineEdit *URL = nullptr;
    QPushButton *btOK = nullptr;     // "&OK": closes with the result OK
    QPushButton *btCancel = nullptr; // "&Cancel": closes with the result Cancel
};

} // namespace app
