#include "TFrameGrabber.h"

#include "CurrentFrame.h"
#include "TFilterGraph.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <mpv/client.h>
#include <stdexcept>

namespace platform
{

namespace
{

// Runs this thread's events until `done` holds or `deadline` has passed,
// sleeping between events rather than polling.
template <typename Done> bool WaitUntil(Done done, const QDeadlineTimer &deadline)
{
    QTimer wake; // ends the sleep of the last processEvents at the deadline
    wake.setSingleShot(true);
    wake.start(std::max<qint64>(0, deadline.remainingTime()));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString StringProperty(mpv_handle *handle, const char *name)
{
    char *value = mpv_get_property_string(handle, name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return text;
}

std::runtime_error GrabError(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

TFrameGrabber::TFrameGrabber() : FGraph(std::make_unique<TFilterGraph>())
{
    FGraph->SetOption(QStringLiteral("vo"), QStringLiteral("null"));
    FGraph->SetOption(QStringLiteral("ao"), QStringLiteral("null"));
    FGraph->SetOption(QStringLiteral("audio"), QStringLiteral("no"));
    FGraph->SetOpenTimeout(Timeout);
    FGraph->SetActive(true);
}

TFrameGrabber::~TFrameGrabber() = default;

void TFrameGrabber::Open(const QString &path)
{
    FDuration = 0;
    FFrameRate = 0;
    FGraph->RenderFile(path);
    mpv_handle *handle = FGraph->Handle();
    // A text file the player reads as a list of other files has not opened
    // this video; neither has a file without a picture.
    if (QFileInfo(StringProperty(handle, "path")).absoluteFilePath() !=
        QFileInfo(path).absoluteFilePath())
        throw GrabError(QStringLiteral("it is a playlist, not a video"));
    if (StringProperty(handle, "current-tracks/video/id").isEmpty())
        throw GrabError(QStringLiteral("it holds no video"));
    FDuration = FGraph->Duration();
    if (FDuration <= 0)
        throw GrabError(QStringLiteral("its length is unknown"));
    mpv_get_property(handle, "container-fps", MPV_FORMAT_DOUBLE, &FFrameRate);
}

QImage TFrameGrabber::GrabAt(qint64 ms)
{
    FGraph->SetPosition(ms);
    if (!WaitUntil([this] { return !FGraph->Seeking(); }, QDeadlineTimer(Timeout)))
        throw GrabError(QStringLiteral("the seek to %1 ms did not finish").arg(ms));
    QImage frame = CurrentFrame::Grab(FGraph->Handle());
    if (frame.isNull())
        throw GrabError(QStringLiteral("no frame at %1 ms").arg(ms));
    return frame;
}

} // namespace platform
