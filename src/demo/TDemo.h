#pragma once
// The end-to-end demo that ./run starts when there is no display: a sample
// clip made with FFmpeg's encoders is opened through the "Open" command, ten
// frames at evenly spaced positions are captured through "キャプチャー", and
// "一覧作成" builds the contact sheet. It drives the real windows (hidden from
// no one; on the offscreen platform they are simply not on a screen).
// User-interface thread only; needs a running QApplication.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace demo
{

class TDemo
{
public:
    struct TResult {
        QStringList Captures; // host paths of the captures, in capture order
        QString Sheet;        // host path of the contact sheet
    };

    // Runs the demo with its sample clip written to `workFolder` (a host folder
    // that exists). Prints each path to `out`. Throws std::runtime_error when a
    // step fails.
    static TResult Run(const QString &workFolder, QTextStream &out);

    static constexpr int CaptureCount = 10;

    // Runs the event loop until `done` holds or `ms` milliseconds have passed;
    // true when `done` held.
    static bool WaitFor(const std::function<bool()> &done, int ms);
};

} // namespace demo
