/*
 * Drives the application's real windows through one whole run: write a clip, open it, capture
 * frames, build the sheet. The form's own handlers do the work, while WaitFor keeps the event loop
 * turning until playback or a seek has got far enough. A step that falls short throws, so a
 * returned TResult holds the full number of captures and a sheet path that exists.
 */
#include "demo/TDemo.h"

#include "app/AppForms.h"
#include "app/MainWindow.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/drives/DriveMap.h"
#include "platform/player/Player.h"
#include "sheet/WorkingFiles.h"
#include "support/SampleVideo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <functional>
#include <optional>
#include <stdexcept>

namespace demo
{

using app::MainWindow;
using app::TAppForms;
namespace working = sheet::working;

namespace
{

QStringList CaptureNames()
{
    return platform::DriveMap::list(working::CapturePattern(), QDir::Files);
}

} // namespace

// `done` is tested before the deadline, so it is checked at least once even with `ms` at 0, and a
// condition met during the last round of events still counts. Handlers run inside this call, so
// state may change under the caller.
bool TDemo::WaitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TDemo::TResult TDemo::Run(const QString &workFolder, QTextStream &out)
{
    const QString clip = QDir(workFolder).filePath(QStringLiteral("vostrel-sample.avi"));
    support::SampleVideoFormat format;
    format.frames = 125; // five seconds at 25 frames a second
    support::SampleVideo::Write(clip, format);

    TAppForms forms;
    MainWindow &form = *forms.Main;
    form.show();
    // Answers the Open command with the clip's path instead of asking a user. The path is captured
    // by value because the form keeps the runner.
    form.OpenDialog.SetRunner(
        [clip](const platform::TFileDialog &) { return std::optional<QString>(clip); });
    form.OpenMenuClick();
    platform::Player &graph = *form.MediaPlayer;
    // A position above 0 shows that playback has moved, not merely that the length is known.
    if (!WaitFor([&] { return graph.Duration() > 0 && graph.Position() > 0; }, 15000))
        throw std::runtime_error("the sample clip did not start playing");
    graph.Pause();

    // Listed before the first capture, so files left by earlier runs are not counted as new.
    const QStringList before = CaptureNames();
    const qint64 duration = graph.Duration();
    TResult result;
    for (int n = 0; n < CaptureCount; ++n) {
        // Takes the middle of each of ten equal parts, avoiding both ends of the clip: a duration
        // of 5000 gives 250, 750 and so on up to 4750. Multiplying first keeps the integer
        // division from losing precision early.
        const qint64 at = duration * (2 * n + 1) / (2 * CaptureCount);
        graph.SetPosition(at);
        // The capture takes the frame on screen, so it waits for the seek's frame.
        if (!WaitFor([&] { return !graph.Seeking(); }, 10000))
            throw std::runtime_error("a seek of the sample clip did not finish");
        form.CaptureButtonClick();
    }
    for (const QString &name : CaptureNames())
        if (!before.contains(name))
            result.Captures << platform::DriveMap::toHost(working::CaptureFolder() + name);
    if (result.Captures.size() != CaptureCount)
        throw std::runtime_error("expected ten captures, got " +
                                 std::to_string(result.Captures.size()));
    for (const QString &path : result.Captures)
        out << "capture: " << path << Qt::endl;
    // The thumbnails under the video hold every capture.
    if (form.CapturePanel->Items().Count() < CaptureCount)
        throw std::runtime_error("the thumbnails do not show the ten captures");
    out << "thumbnails: " << form.CaptureCountLabel->text() << Qt::endl;

    form.MakeSheetButtonClick();
    result.Sheet = platform::DriveMap::toHost(working::SheetFile());
    if (!QFileInfo::exists(result.Sheet))
        throw std::runtime_error("the contact sheet was not written");
    out << "contact sheet: " << result.Sheet << Qt::endl;
    return result;
}

} // namespace demo
