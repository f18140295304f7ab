#pragma once
// "Capture Every...": the interval in seconds and how many captures to take
// (0: on to the end of the video).
//
// User-interface thread only; owned by whoever shows it.
#include <QDialog>

class QDoubleSpinBox;
class QSpinBox;

namespace app
{

class CaptureEveryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CaptureEveryDialog(QWidget *parent = nullptr);

    QDoubleSpinBox *IntervalBox = nullptr; // "CaptureEveryInterval", seconds
    QSpinBox *CountBox = nullptr;          // "CaptureEveryCount", 0: to the end

    qint64 IntervalMs() const;
    int Count() const;
};

} // namespace app
