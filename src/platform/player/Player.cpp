#include "Player.h"
#include "platform/player/MpvLibrary.h"

#include "EGraphError.h"
#include "GraphEvents.h"
#include "PlayerProperty.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mpv/client.h>

namespace platform
{

namespace
{

// Reply ids of the observed properties and of the seek command.
enum ReplyId : uint64_t { opPause = 1, opEof, opBuffering, rpSeek };

// The frame length taken where a file states no frame rate.
constexpr double kUnknownFrameSeconds = 0.04;

// Defaults of every player: video drawn through the render API, software
// decoding (so the current frame can always be read back), the last frame kept
// at the end of the file, no terminal output, no user configuration or scripts.
constexpr const char *kDefaultOptions[][2] = {
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"gpu-hwdec-interop", "no"},
    {"keep-open", "yes"},
    {"idle", "yes"},
    {"terminal", "no"},
    {"msg-level", "all=no"},
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    // A stream address that never answers fails after this many seconds, within
    // the open's own limit (Player::DefaultOpenTimeout).
    {"network-timeout", "10"},
    {"osc", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"pause", "yes"},
    // The frame pipeline turns the pictures of a rotated video itself, in the
    // filters, so that every video output (also the software one, which cannot
    // turn pictures) and every capture shows them upright alike.
    {"video-rotate", "no"},
    // An exact seek lets the demuxer find a keyframe before the target and
    // decodes on from there. The program-stream demuxer (DVD title files) can land
    // on the keyframe after the target instead, and the seek then ends up to half
    // a second late; asking the demuxer for a point this much earlier keeps
    // exact seeks exact at the cost of decoding a little more.
    {"hr-seek-demuxer-offset", "1"},
};

// An option the player refused, with the option's name in the text.
EGraphError OptionError(const char *name, int rc)
{
    return EGraphError(
        QStringLiteral("%1 for option \"%2\"")
            .arg(QString::fromUtf8(Mpv().mpv_error_string(rc)), QString::fromUtf8(name)),
        rc);
}

EGraphError PlayerError(int rc)
{
    return EGraphError(QString::fromUtf8(Mpv().mpv_error_string(rc)), rc);
}

// What is left of `deadline` in seconds, as the player's waits take it.
double SecondsLeft(const QDeadlineTimer &deadline)
{
    return std::max<qint64>(0, deadline.remainingTime()) / 1000.0;
}

// The player states a source's peak light relative to its own reference
// white: 203 cd/m² (ITU-R BT.2408) in the player versions this program runs on.
constexpr double kPlayerReferenceWhite = 203;

qint64 GetMilliseconds(mpv_handle *h, const char *name)
{
    return std::llround(PlayerProperty::Double(h, name) * 1000.0);
}

} // namespace

void Player::HandleDeleter::operator()(mpv_handle *h) const
{
    Mpv().mpv_terminate_destroy(h);
}

Player::Player(QObject *parent) : QObject(parent) {}

// Called by the player on any thread: only posts the reading of events to the
// UI thread (dropped if the graph is gone by then).
void Player::OnWakeup(void *context)
{
    auto *graph = static_cast<Player *>(context);
    QMetaObject::invokeMethod(
        graph, [graph] { graph->DrainEvents(); }, Qt::QueuedConnection);
}

Player::~Player()
{
    SetActive(false);
}

void Player::SetOption(const QString &name, const QString &value)
{
    FOptions.emplace_back(name, value);
}

void Player::SetActive(bool value)
{
    if (value == Active())
        return;
    if (value) {
        CreateHandle();
        return;
    }
    Mpv().mpv_set_wakeup_callback(FHandle.get(), nullptr, nullptr);
    emit HandleDestroying();
    FHandle.reset();
    FFilters.clear();
    FPending.clear();
    FHasMedia = false;
    FSeek = skNone;
    FSeeksUnanswered = 0;
    FState = gsStopped;
    FShutDown = false;
}

void Player::CreateHandle()
{
    // The player's library is opened with the first player.
    if (TMpvLibrary::Get() == nullptr)
        throw EGraphError(QStringLiteral("the player's library (libmpv) cannot be opened"),
                          MPV_ERROR_GENERIC);
    std::unique_ptr<mpv_handle, HandleDeleter> handle(Mpv().mpv_create());
    if (!handle)
        throw EGraphError(QStringLiteral("the player could not be created"), MPV_ERROR_GENERIC);
    // A refused option would leave the player on a default we do not rely on.
    for (const auto &option : kDefaultOptions) {
        const int rc = Mpv().mpv_set_option_string(handle.get(), option[0], option[1]);
        if (rc < 0)
            throw OptionError(option[0], rc);
    }
    for (const auto &[name, value] : FOptions) {
        const QByteArray utf8 = name.toUtf8();
        const int rc =
            Mpv().mpv_set_option_string(handle.get(), utf8.constData(), value.toUtf8().constData());
        if (rc < 0)
            throw OptionError(utf8.constData(), rc);
    }
    const int rc = Mpv().mpv_initialize(handle.get());
    if (rc < 0)
        throw PlayerError(rc);
    Mpv().mpv_observe_property(handle.get(), opPause, "pause", MPV_FORMAT_FLAG);
    Mpv().mpv_observe_property(handle.get(), opEof, "eof-reached", MPV_FORMAT_FLAG);
    Mpv().mpv_observe_property(handle.get(), opBuffering, "paused-for-cache", MPV_FORMAT_FLAG);
    FHandle = std::move(handle);
    FState = gsStopped;
    Mpv().mpv_set_wakeup_callback(FHandle.get(), OnWakeup, this);
    emit HandleCreated();
}

void Player::ClearGraph()
{
    if (!Active())
        return;
    FState = gsStopped;
    // Clearing only has to leave nothing playing: a player that can no longer
    // pause (its core has shut down) has nothing left to clear.
    SetPause(true);
    StopAndWaitIdle();
    FHasMedia = false;
    FSeek = skNone;
    QMetaObject::invokeMethod(this, &Player::DeliverPending, Qt::QueuedConnection);
}

void Player::RenderFile(const QString &fileName)
{
    if (!Active())
        return;
    // A player whose core has shut down opens nothing any more.
    if (FShutDown)
        throw PlayerError(MPV_ERROR_UNINITIALIZED);
    // Opened paused on the first frame, like a graph that was built but not run.
    FState = gsStopped;
    if (const int rc = SetPause(true); rc < 0)
        throw PlayerError(rc);
    // The player would play a folder as a list of its files; a folder is no
    // media file, so it is refused as one of unknown format.
    if (!fileName.contains(QLatin1String("://")) && QFileInfo(fileName).isDir())
        throw PlayerError(MPV_ERROR_UNKNOWN_FORMAT);
    // The filters of the last source must not touch the first frames of this
    // one; its own are chosen once its first frame is decoded.
    ClearFilters();
    const QByteArray utf8 = fileName.toUtf8();
    const char *cmd[] = {"loadfile", utf8.constData(), "replace", nullptr};
    int rc = Mpv().mpv_command(FHandle.get(), cmd);
    if (rc >= 0)
        rc = WaitForLoad();
    QMetaObject::invokeMethod(this, &Player::DeliverPending, Qt::QueuedConnection);
    if (rc < 0)
        throw PlayerError(rc);
    ApplyVolume();
}

// Reads events until the entry started by the last "loadfile" is loaded or has
// failed; a playlist (or folder) that expands to nothing playable fails too.
// A load still running when the open's limit has passed (a stream address that
// accepts and never answers) is stopped and fails. Returns 0 or a negative
// player error code.
int Player::WaitForLoad()
{
    const QDeadlineTimer deadline(FOpenTimeout);
    int64_t entry = -1;
    bool redirected = false;
    for (;;) {
        const mpv_event *event = Mpv().mpv_wait_event(FHandle.get(), SecondsLeft(deadline));
        if (event->event_id == MPV_EVENT_NONE && deadline.hasExpired()) {
            StopAndWaitIdle();
            return MPV_ERROR_LOADING_FAILED;
        }
        TranslateEvent(*event);
        switch (event->event_id) {
        case MPV_EVENT_START_FILE:
            if (entry < 0)
                entry = static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            if (entry >= 0)
                return 0;
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->playlist_entry_id != entry)
                break;
            if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
                entry = -1;
                redirected = true;
                break;
            }
            return end->reason == MPV_END_FILE_REASON_ERROR ? end->error : MPV_ERROR_LOADING_FAILED;
        }
        case MPV_EVENT_IDLE:
            if (redirected)
                return MPV_ERROR_NOTHING_TO_PLAY;
            break;
        case MPV_EVENT_SHUTDOWN:
            return MPV_ERROR_LOADING_FAILED;
        default:
            break;
        }
    }
}

// Stops whatever the player has open or is opening and waits, within the open's
// limit, until it is idle, so that the next render sees only its own events.
// Returns early when the player's core has shut down or its state cannot be read.
void Player::StopAndWaitIdle()
{
    if (FShutDown)
        return;
    const char *cmd[] = {"stop", nullptr};
    Mpv().mpv_command(FHandle.get(), cmd);
    const QDeadlineTimer deadline(FOpenTimeout);
    for (;;) {
        int idle = 0;
        if (Mpv().mpv_get_property(FHandle.get(), "idle-active", MPV_FORMAT_FLAG, &idle) < 0 ||
            idle || deadline.hasExpired())
            return;
        const mpv_event *event =
            Mpv().mpv_wait_event(FHandle.get(), std::min(0.05, SecondsLeft(deadline)));
        TranslateEvent(*event);
        if (FShutDown)
            return;
    }
}

bool Player::Play()
{
    if (!Active())
        return false;
    if (const int rc = SetPause(false); rc < 0)
        throw PlayerError(rc);
    FState = gsPlaying;
    return true;
}

bool Player::Pause()
{
    if (!Active())
        return false;
    if (const int rc = SetPause(true); rc < 0)
        throw PlayerError(rc);
    FState = gsPaused;
    return true;
}

// Stopping halts playback and keeps the position and the frame on screen.
bool Player::Stop()
{
    if (!Active())
        return false;
    if (const int rc = SetPause(true); rc < 0)
        throw PlayerError(rc);
    FState = gsStopped;
    return true;
}

int Player::SetPause(bool pause)
{
    int flag = pause ? 1 : 0;
    return Mpv().mpv_set_property(FHandle.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

qint64 Player::Position() const
{
    return FHasMedia ? GetMilliseconds(FHandle.get(), "time-pos") : 0;
}

qint64 Player::Duration() const
{
    return FHasMedia ? GetMilliseconds(FHandle.get(), "duration") : 0;
}

// The seek is sent without waiting for the player; the player answers it once
// queued, which marks where the events of this seek start (see FollowSeek).
void Player::SetPosition(qint64 ms)
{
    if (!FHasMedia)
        return;
    const QByteArray seconds = QByteArray::number(static_cast<double>(ms) / 1000.0, 'f', 3);
    SendSeek(seconds.constData(), "absolute+exact");
}

void Player::SendSeek(const char *target, const char *flags)
{
    const char *cmd[] = {"seek", target, flags, nullptr};
    SendFollowed(cmd);
}

// Sends a command that seeks and follows it as a seek (see FollowSeek).
void Player::SendFollowed(const char **cmd)
{
    if (Mpv().mpv_command_async(FHandle.get(), rpSeek, cmd) < 0)
        return;
    ++FSeeksUnanswered;
    if (PlayerProperty::Flag(FHandle.get(), "seekable"))
        FSeek = skSent;
}

// Follows the last seek: once every seek command is answered, the player has
// queued it, so the next seek event is its start and the next playback restart
// after that shows its frame. Events of earlier seeks come before the answer.
void Player::FollowSeek(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata != rpSeek)
            break;
        FSeeksUnanswered = std::max(0, FSeeksUnanswered - 1);
        if (FSeeksUnanswered == 0 && FSeek == skSent)
            FSeek = event.error < 0 ? skNone : skQueued;
        break;
    case MPV_EVENT_SEEK:
        if (FSeek == skQueued)
            FSeek = skStarted;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (FSeek == skStarted) {
            FSeek = skNone;
            emit SeekFinished();
        }
        break;
    case MPV_EVENT_START_FILE:
    case MPV_EVENT_END_FILE:
        FSeek = skNone;
        break;
    default:
        break;
    }
}

// Back: the player's exact step back, a seek to the frame before. Forward:
// an exact seek to the middle of the next frame, which shows that frame (the
// player's own forward step, which plays one frame, was seen to hang on MPEG
// program streams drawn through the render interface). Either is followed as
// a seek; at either end the player stays on the first or last frame.
void Player::StepFrame(bool forward)
{
    if (!FHasMedia || Seeking())
        return;
    FState = gsPaused;
    SetPause(true);
    if (!forward) {
        const char *cmd[] = {"frame-back-step", nullptr};
        SendFollowed(cmd);
        return;
    }
    if (FEof) {
        emit SeekFinished();
        return;
    }
    const double frame = FrameRate() > 0 ? 1.0 / FrameRate() : kUnknownFrameSeconds;
    const QByteArray target = QByteArray::number(PositionSeconds() + frame / 2, 'f', 6);
    SendSeek(target.constData(), "absolute+exact");
}

double Player::PositionSeconds() const
{
    return FHasMedia ? PlayerProperty::Double(FHandle.get(), "time-pos") : 0;
}

double Player::FrameRate() const
{
    return FHasMedia ? PlayerProperty::Double(FHandle.get(), "container-fps") : 0;
}

void Player::SetDeinterlace(DeinterlaceMode mode)
{
    FDeinterlace = mode;
    if (Active())
        ApplyPipeline();
}

// The decoded frames' traits as the player reads them from the source
// (before any filter of ours).
FramePipeline::Traits Player::SourceTraits() const
{
    FramePipeline::Traits traits;
    traits.PixelFormat = PlayerProperty::String(FHandle.get(), "video-params/pixelformat");
    const QByteArray gamma = PlayerProperty::String(FHandle.get(), "video-params/gamma");
    traits.Transfer = gamma == "pq"    ? FramePipeline::Light::Pq
                      : gamma == "hlg" ? FramePipeline::Light::Hlg
                                       : FramePipeline::Light::Standard;
    traits.PeakNits =
        PlayerProperty::Double(FHandle.get(), "video-params/sig-peak") * kPlayerReferenceWhite;
    traits.Rotation = PlayerProperty::SourceRotation(FHandle.get());
    return traits;
}

// Sets the player's video filters to the pipeline of what is open. A paused
// picture is decoded again through them (a seek to where it stands), so the
// frame on screen, and any capture of it, has passed them; while playing the
// next frame does.
void Player::ApplyPipeline()
{
    if (!FHandle || FShutDown)
        return;
    const FramePipeline::Traits traits = SourceTraits();
    const QByteArray filters =
        traits.PixelFormat.isEmpty() ? QByteArray() : FramePipeline::Filters(traits, FDeinterlace);
    if (filters == FFilters)
        return;
    // The graph travels as a counted string, so none of its characters needs quoting.
    const QByteArray option =
        filters.isEmpty() ? QByteArray()
                          : "lavfi=graph=%" + QByteArray::number(filters.size()) + "%" + filters;
    if (Mpv().mpv_set_property_string(FHandle.get(), "vf", option.constData()) < 0)
        return;
    FFilters = filters;
    if (FHasMedia && PlayerProperty::Flag(FHandle.get(), "pause"))
        SendSeek("0", "relative+exact");
}

void Player::ClearFilters()
{
    if (!FFilters.isEmpty() && Mpv().mpv_set_property_string(FHandle.get(), "vf", "") >= 0)
        FFilters.clear();
}

void Player::SetVolume(int level)
{
    FVolume = std::clamp(level, 0, 10000);
    ApplyVolume();
}

double Player::LevelToDecibel(int level)
{
    return 25.0 * std::log10((std::clamp(level, 0, 10000) + 1) / 10001.0);
}

double Player::LevelToPlayerVolume(int level)
{
    return 100.0 * std::pow(10.0, LevelToDecibel(level) / 60.0);
}

void Player::ApplyVolume()
{
    if (!Active())
        return;
    double volume = LevelToPlayerVolume(FVolume);
    int mute = FVolume == 0 ? 1 : 0;
    Mpv().mpv_set_property(FHandle.get(), "volume", MPV_FORMAT_DOUBLE, &volume);
    Mpv().mpv_set_property(FHandle.get(), "mute", MPV_FORMAT_FLAG, &mute);
}

void Player::DrainEvents()
{
    while (FHandle) {
        const mpv_event *event = Mpv().mpv_wait_event(FHandle.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        TranslateEvent(*event);
    }
    DeliverPending();
}

void Player::DeliverPending()
{
    while (!FPending.empty()) {
        const PendingEvent e = FPending.front();
        FPending.pop_front();
        emit OnDSEvent(e.code, e.param1, e.param2);
    }
}

void Player::Queue(int code, qint64 param1, qint64 param2)
{
    FPending.push_back({code, param1, param2});
}

void Player::TranslateEvent(const mpv_event &event)
{
    FollowSeek(event);
    switch (event.event_id) {
    case MPV_EVENT_SHUTDOWN:
        FShutDown = true;
        FHasMedia = false;
        break;
    case MPV_EVENT_START_FILE:
        FEof = false;
        FVideoWidth = FVideoHeight = 0;
        Queue(EC_OPENING_FILE, 1);
        break;
    case MPV_EVENT_FILE_LOADED:
        FHasMedia = true;
        Queue(EC_OPENING_FILE, 0);
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            Queue(EC_ERRORABORT, end->error);
        if (end->reason != MPV_END_FILE_REASON_REDIRECT)
            FHasMedia = false;
        break;
    }
    case MPV_EVENT_VIDEO_RECONFIG: {
        const QSize coded = PlayerProperty::CodedSize(FHandle.get());
        const int64_t w = coded.width(), h = coded.height();
        if (w > 0 && h > 0 && (w != FVideoWidth || h != FVideoHeight)) {
            FVideoWidth = static_cast<int>(w);
            FVideoHeight = static_cast<int>(h);
            Queue(EC_VIDEO_SIZE_CHANGED, (w & 0xFFFF) | ((h & 0xFFFF) << 16));
        }
        ApplyPipeline();
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        TranslateProperty(event);
        break;
    default:
        break;
    }
}

void Player::TranslateProperty(const mpv_event &event)
{
    const auto *property = static_cast<const mpv_event_property *>(event.data);
    if (property->format != MPV_FORMAT_FLAG)
        return;
    const bool flag = *static_cast<const int *>(property->data) != 0;
    switch (event.reply_userdata) {
    case opPause:
        // Only a pause the user asked for completes as EC_PAUSED; the pause at the
        // end of the file or of a stop does not.
        if (flag && FHasMedia && FState == gsPaused)
            Queue(EC_PAUSED);
        break;
    case opEof:
        if (flag && !FEof && FHasMedia)
            Queue(EC_COMPLETE);
        // A seek that runs into the end restarts no playback.
        if (flag && FSeek == skStarted) {
            FSeek = skNone;
            emit SeekFinished();
        }
        FEof = flag;
        break;
    case opBuffering:
        if (flag != FBuffering)
            Queue(EC_BUFFERING_DATA, flag ? 1 : 0);
        FBuffering = flag;
        break;
    default:
        break;
    }
}

} // namespace platform
