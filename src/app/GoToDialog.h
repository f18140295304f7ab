#pragma once
// "Go To" (Ctrl+G): asks for a time or a frame number and gives the exact
// position to seek to. It takes "HH:MM:SS.mmm" (hours and the fraction may be
// left out: "MM:SS", "1:02:03.5"), plain seconds ("49.36") or a frame number
// ("#1234", the first frame being #0). A malformed entry is said in the
// dialog, which stays open.
//
// User-interface thread only; owned by whoever shows it.
#include <QDialog>
#include <QString>
#include <variant>

class QLabel;
class QLineEdit;

namespace app
{

class GoToDialog : public QDialog
{
    Q_OBJECT
public:
    // `frameRate` (0: unknown) turns frame numbers into times.
    GoToDialog(double frameRate, QWidget *parent = nullptr);

    QLineEdit *TargetEdit = nullptr; // "GoToEdit"
    QLabel *ErrorLabel = nullptr;    // "GoToError"

    // The position asked for, in milliseconds, once the dialog was accepted.
    qint64 Target() const { return FTarget; }

    // The position `text` names, or what is wrong with it.
    static std::variant<qint64, QString> Parse(const QString &text, double frameRate);

    void accept() override;

private:
    double FFrameRate;
    qint64 FTarget = 0;
};

} // namespace app
