#pragma once
// The media graph: one libmpv player that opens a file or stream address,
// plays, pauses, stops, keeps a linear volume level and reports what happens
// as graph events with the classic event codes (GraphEvents.h).
//
// Threading and ownership: lives on the user-interface thread and is used only
// there. It owns the mpv handle from activation until destruction. mpv's wakeup
// callback (any thread) only posts a queued call to this object; events are read
// and signalled on the UI thread, one at a time. Video windows create their render
// context on HandleCreated and must free it on HandleDestroying, which is emitted
// before the handle goes away.
//
// Stills: every frame the player shows passes the frame pipeline
// (platform/ffmpeg/FramePipeline.h) as the player's video filters, chosen for
// the source once its first frame is decoded: deinterlacing by the mode set,
// HDR tone mapping for PQ and HLG sources. What the window shows, a capture
// and a grabbed frame are then the same picture.
//
// Seeking: SetPosition sends an exact seek that the player runs in its own loop;
// Seeking() follows that seek through the player's events (command done, seek
// started, playback restarted) so that a caller can wait for the frame at the
// new position instead of guessing a delay.
#include "platform/ffmpeg/FramePipeline.h"

#include <QObject>
#include <QString>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace platform
{

class Player : public QObject
{
    Q_OBJECT
public:
    enum TGraphState { gsStopped, gsPaused, gsPlaying };

    explicit Player(QObject *parent = nullptr);
    ~Player() override;

    // Extra player option applied at the next activation, after the defaults
    // (tests and the demo use "ao" = "null"). Has no effect on an active graph.
    void SetOption(const QString &name, const QString &value);

    bool Active() const { return FHandle != nullptr; }
    // Activating creates an empty player; deactivating destroys it.
    void SetActive(bool value);

    // Stops and unloads whatever is open; returns when the player is idle, its
    // core has shut down or the open's limit has passed.
    void ClearGraph();
    // Opens a file or stream address and waits until it is loaded (paused on its
    // first frame) or has failed; applies the volume level. Throws EGraphError,
    // also when the load has not finished within OpenTimeout (the load is then
    // stopped and the graph left empty).
    void RenderFile(const QString &fileName);

    // The longest an open waits for the player, in milliseconds. The player's
    // own network time-out (10 s) normally ends a silent stream address first.
    static constexpr int DefaultOpenTimeout = 15000;
    int OpenTimeout() const { return FOpenTimeout; }
    void SetOpenTimeout(int ms) { FOpenTimeout = std::max(0, ms); }

    // Transport; each returns false and does nothing while the graph is inactive,
    // and throws EGraphError when the player refuses.
    bool Play();
    bool Pause();
    bool Stop();
    TGraphState State() const { return FState; }
    // True while an opened source is loaded.
    bool HasMedia() const { return FHasMedia; }
    // True while an opened source stands at its end (played or sought there);
    // false again once a seek leaves the end.
    bool Ended() const { return FHasMedia && FEof; }

    // Position and duration in milliseconds; 0 when unknown.
    qint64 Position() const;
    qint64 Duration() const;
    // Seeks exactly to `ms`; works as soon as RenderFile has returned. Once the
    // player has started the seek, Position() reads `ms` even before the frame
    // there is shown; Seeking() tells when it is.
    void SetPosition(qint64 ms);
    // True from SetPosition on a seekable source until the player shows the frame
    // at the new position; false again as soon as the source is cleared, ends or
    // is replaced. A seek on a source that cannot seek is sent but not followed.
    bool Seeking() const { return FSeek != skNone; }

    // Shows the next frame (`forward`) or the one before it, exactly, and
    // pauses there; at either end the first or last frame stays. Followed
    // like a seek: Seeking() holds until the new frame is shown.
    void StepFrame(bool forward);
    // The time of the frame shown, in seconds at the player's precision, and
    // the frame rate the file states (0 when unknown).
    double PositionSeconds() const;
    double FrameRate() const;

    // Linear volume level 0 (silence) to 10000 (full); kept across renders and
    // while inactive, applied at once when active.
    int Volume() const { return FVolume; }
    void SetVolume(int level);
    // Attenuation of a level in dB: 25 * log10((level + 1) / 10001).
    static double LevelToDecibel(int level);
    // The player's cubic volume (0..100) giving that attenuation.
    static double LevelToPlayerVolume(int level);

    // How the frames are deinterlaced (default Auto); applied at once to what
    // is open (a paused picture is shown again through the new filters).
    DeinterlaceMode Deinterlace() const { return FDeinterlace; }
    void SetDeinterlace(DeinterlaceMode mode);
    // The decoded frames' traits as the player reads them from the open
    // source (before any filter of ours); empty ones before its first frame.
    FramePipeline::Traits SourceTraits() const;
    // The filters the frames pass now (FFmpeg's graph syntax; empty: none).
    const QByteArray &Filters() const { return FFilters; }

    mpv_handle *Handle() const { return FHandle.get(); }

signals:
    // One call per graph event, on the UI thread.
    void OnDSEvent(int code, qint64 param1, qint64 param2);
    void HandleCreated();
    void HandleDestroying();
    // A seek or frame step has ended: the frame at its target is shown
    // (emitted while the player's events are read, once Seeking() is false).
    void SeekFinished();

private:
    struct HandleDeleter {
        void operator()(mpv_handle *h) const;
    };
    // How far the last seek has got: sent, run by the player's command loop
    // (every seek command answered), started (its seek event seen).
    enum TSeekStage { skNone, skSent, skQueued, skStarted };
    struct PendingEvent {
        int code;
        qint64 param1;
        qint64 param2;
    };

    static void OnWakeup(void *context);
    void CreateHandle();
    void ApplyVolume();
    int SetPause(bool pause);
    void StopAndWaitIdle();
    void DrainEvents();
    void DeliverPending();
    void TranslateEvent(const mpv_event &event);
    void TranslateProperty(const mpv_event &event);
    void FollowSeek(const mpv_event &event);
    void Queue(int code, qint64 param1 = 0, qint64 param2 = 0);
    int WaitForLoad();
    void SendSeek(const char *target, const char *flags);
    void SendFollowed(const char **cmd);
    void ApplyPipeline();
    void ClearFilters();

    std::unique_ptr<mpv_handle, HandleDeleter> FHandle;
    std::vector<std::pair<QString, QString>> FOptions;
    std::deque<PendingEvent> FPending;
    TGraphState FState = gsStopped;
    bool FHasMedia = false;
    bool FEof = false;
    bool FBuffering = false;
    int FVideoWidth = 0;
    int FVideoHeight = 0;
    int FVolume = 10000;
    int FOpenTimeout = DefaultOpenTimeout;
    // The player's core has shut down (the handle stays until deactivation).
    bool FShutDown = false;
    TSeekStage FSeek = skNone;
    int FSeeksUnanswered = 0;
    DeinterlaceMode FDeinterlace = DeinterlaceMode::Auto;
    QByteArray FFilters;
};

} // namespace platform
