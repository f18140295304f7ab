#include "TFrameGrabber.h"
#include "platform/player/MpvLibrary.h"

#include "CurrentFrame.h"
#include "Player.h"
#include "PlayerProperty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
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

std::runtime_error GrabError(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

TFrameGrabber::TFrameGrabber(int decoderThreads, DeinterlaceMode deinterlace)
    : FGraph(std::make_unique<Player>())
{
    FGraph->SetDeinterlace(deinterlace);
    if (decoderThreads > 0)
        FGraph->SetOption(QStringLiteral("vd-lavc-threads"), QString::number(decoderThreads));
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
    if (QFileInfo(QString::fromUtf8(PlayerProperty::String(handle, "path"))).absoluteFilePath() !=
        QFileInfo(path).absoluteFilePath())
        throw GrabError(QStringLiteral("it is a playlist, not a video"));
    if (PlayerProperty::String(handle, "current-tracks/video/id").isEmpty())
        throw GrabError(QStringLiteral("it holds no video"));
    // A sound file's cover picture would give ten copies of one image.
    if (PlayerProperty::Flag(handle, "current-tracks/video/albumart"))
        throw GrabError(QStringLiteral("it holds no video, only a cover picture"));
    if (!PlayerProperty::Flag(handle, "seekable"))
        throw GrabError(QStringLiteral("the player cannot seek in it"));
    FDuration = FGraph->Duration();
    if (FDuration <= 0)
        throw GrabError(QStringLiteral("its length is unknown"));
    Mpv().mpv_get_property(handle, "container-fps", MPV_FORMAT_DOUBLE, &FFrameRate);
    // The pictures' traits are known once the first frame is decoded.
    WaitUntil(
        [this] {
            return !PlayerProperty::String(FGraph->Handle(), "video-params/gamma").isEmpty();
        },
        QDeadlineTimer(Timeout));
}

bool TFrameGrabber::HdrSource() const
{
    return FGraph->SourceTraits().Transfer != FramePipeline::Light::Standard;
}

QSize TFrameGrabber::CodedSize() const
{
    return PlayerProperty::CodedSize(FGraph->Handle());
}

int TFrameGrabber::Rotation() const
{
    return PlayerProperty::SourceRotation(FGraph->Handle());
}

TFrameGrabber::TInfo TFrameGrabber::Info() const
{
    mpv_handle *handle = FGraph->Handle();
    TInfo info;
    int64_t value = 0;
    if (Mpv().mpv_get_property(handle, "file-size", MPV_FORMAT_INT64, &value) >= 0)
        info.FileSize = value;
    if (Mpv().mpv_get_property(handle, "video-params/dw", MPV_FORMAT_INT64, &value) >= 0)
        info.Width = static_cast<int>(value);
    if (Mpv().mpv_get_property(handle, "video-params/dh", MPV_FORMAT_INT64, &value) >= 0)
        info.Height = static_cast<int>(value);
    info.VideoCodec =
        QString::fromUtf8(PlayerProperty::String(handle, "current-tracks/video/codec"));
    info.AudioCodec =
        QString::fromUtf8(PlayerProperty::String(handle, "current-tracks/audio/codec"));
    return info;
}

// Seeks to `ms` and returns the time of the frame the player then shows.
qint64 TFrameGrabber::SeekTo(qint64 ms)
{
    FGraph->SetPosition(ms);
    if (!WaitUntil([this] { return !FGraph->Seeking(); }, QDeadlineTimer(Timeout)))
        throw GrabError(QStringLiteral("the seek to %1 ms did not finish").arg(ms));
    double seconds = -1;
    if (Mpv().mpv_get_property(FGraph->Handle(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 ||
        seconds < 0)
        throw GrabError(
            QStringLiteral("the player tells no position after the seek to %1 ms").arg(ms));
    return std::llround(seconds * 1000.0);
}

TFrameGrabber::TFrame TFrameGrabber::GrabAt(qint64 ms, bool coded)
{
    TFrame frame;
    frame.At = SeekTo(ms);
    // An exact seek shows the first frame at or after its target. A frame
    // well before it is the file's real end when seeks work there (a seek a
    // little back lands where asked); otherwise the seek was not carried out.
    // A frame far past it is a seek that was not carried out either.
    const qint64 frameMs = FFrameRate > 0 ? std::llround(1000.0 / FFrameRate) : 40;
    const qint64 slack = std::max<qint64>(3 * frameMs, 250);
    if (frame.At < ms - slack) {
        const qint64 end = frame.At, back = end / 2;
        if (PlayerProperty::Flag(FGraph->Handle(), "eof-reached") ||
            std::abs(SeekTo(back) - back) <= slack) {
            frame.PastEnd = true;
            frame.At = end;
            return frame;
        }
    }
    if (frame.At < ms - slack || frame.At > ms + std::max<qint64>(slack, 2000))
        throw GrabError(QStringLiteral("the seek to %1 ms landed at %2 ms").arg(ms).arg(frame.At));
    const CurrentFrame::TShot shot = CurrentFrame::GrabShown(FGraph->Handle(), coded);
    if (shot.Shown.isNull() || (coded && shot.Coded.isNull()))
        throw GrabError(QStringLiteral("no frame at %1 ms").arg(ms));
    frame.Shown = shot.Shown;
    frame.Coded = shot.Coded;
    return frame;
}

} // namespace platform
