/*
 * Turns graph event codes into readable English lines and integer codes into hexadecimal digits. A
 * constant table pairs each known code with its line; GetEventCodeText searches it and, when the
 * code is not there, puts the digits from HexCode into a general text instead. HexCode also serves
 * EGraphError, so a code looks the same in an error message and in an unknown event's text.
 * Neither function keeps state or depends on an earlier call.
 */
#include "GraphEvents.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace platform
{

namespace
{

// One row of the table below. It is a plain aggregate, which lets the rows be constant expressions
// and the array take its length from the list, so a new row needs no count changed. Its place does
// matter: it goes where the numeric value of its code falls, not by name or subject, since a row
// out of order can make the search miss it or its neighbours.
struct EventText {
    // The search key, compared as a signed int, so a negative code would sort before the positive
    // ones.
    int code;
    // Points to a string literal, which lasts as long as the program, so a row owns nothing. The
    // text is read as Latin-1; a character outside ASCII written in a UTF-8 source would come out
    // as several wrong ones.
    const char *text;
};

// Sorted by code, so a lookup is a binary search.
constexpr std::array kEventTexts{
    EventText{EC_COMPLETE, "EC_COMPLETE - All data from a particular stream has been rendered."},
    EventText{EC_USERABORT, "EC_USERABORT - The user has terminated playback."},
    EventText{EC_ERRORABORT, "EC_ERRORABORT - An operation was aborted because of an error."},
    EventText{EC_TIME, "EC_TIME - A requested reference time has arrived."},
    EventText{EC_REPAINT, "EC_REPAINT - A video renderer requires a repaint."},
    EventText{EC_STREAM_ERROR_STOPPED,
              "EC_STREAM_ERROR_STOPPED - A stream has stopped because of an error."},
    EventText{EC_STREAM_ERROR_STILLPLAYING,
              "EC_STREAM_ERROR_STILLPLAYING - A stream error occurred but the stream still plays."},
    EventText{EC_ERROR_STILLPLAYING,
              "EC_ERROR_STILLPLAYING - A command failed but the graph still plays."},
    EventText{EC_PALETTE_CHANGED, "EC_PALETTE_CHANGED - The video palette has changed."},
    EventText{EC_VIDEO_SIZE_CHANGED, "EC_VIDEO_SIZE_CHANGED - The native video size has changed."},
    EventText{EC_QUALITY_CHANGE,
              "EC_QUALITY_CHANGE - The graph is dropping samples to keep up with the clock."},
    EventText{EC_SHUTTING_DOWN, "EC_SHUTTING_DOWN - The filter graph is shutting down."},
    EventText{EC_CLOCK_CHANGED, "EC_CLOCK_CHANGED - The reference clock has changed."},
    EventText{EC_PAUSED, "EC_PAUSED - A pause request has completed."},
    EventText{EC_OPENING_FILE, "EC_OPENING_FILE - The graph is opening a file or has opened it."},
    EventText{EC_BUFFERING_DATA,
              "EC_BUFFERING_DATA - The graph is buffering or has buffered data."},
    EventText{EC_FULLSCREEN_LOST, "EC_FULLSCREEN_LOST - The video has left full-screen mode."},
    EventText{EC_ACTIVATE, "EC_ACTIVATE - A video window is being activated or deactivated."},
    EventText{EC_NEED_RESTART, "EC_NEED_RESTART - The graph must be stopped and restarted."},
    EventText{EC_WINDOW_DESTROYED, "EC_WINDOW_DESTROYED - The video window is being destroyed."},
    EventText{EC_DISPLAY_CHANGED, "EC_DISPLAY_CHANGED - The display mode has changed."},
    EventText{EC_STARVATION, "EC_STARVATION - A filter is not receiving enough data."},
    EventText{EC_OLE_EVENT, "EC_OLE_EVENT - A filter is passing a text string to the application."},
    EventText{EC_NOTIFY_WINDOW, "EC_NOTIFY_WINDOW - The renderer has been given a window handle."},
    EventText{EC_STREAM_CONTROL_STOPPED,
              "EC_STREAM_CONTROL_STOPPED - A stream control stop request has completed."},
    EventText{EC_STREAM_CONTROL_STARTED,
              "EC_STREAM_CONTROL_STARTED - A stream control start request has completed."},
    EventText{EC_END_OF_SEGMENT, "EC_END_OF_SEGMENT - The end of a segment has been reached."},
    EventText{EC_SEGMENT_STARTED, "EC_SEGMENT_STARTED - A new segment has started."},
    EventText{EC_DEVICE_LOST, "EC_DEVICE_LOST - A device was removed or became available again."},
    EventText{EC_STEP_COMPLETE, "EC_STEP_COMPLETE - A frame step request has completed."},
    EventText{EC_EXTDEVICE_MODE_CHANGE,
              "EC_EXTDEVICE_MODE_CHANGE - An external device has changed its mode."},
    EventText{EC_GRAPH_CHANGED, "EC_GRAPH_CHANGED - The filter graph has changed."},
    EventText{EC_CLOCK_UNSET, "EC_CLOCK_UNSET - The reference clock has become unavailable."},
    EventText{EC_VMR_RENDERDEVICE_SET,
              "EC_VMR_RENDERDEVICE_SET - The video renderer has chosen its rendering device."},
    EventText{EC_DVD_DOMAIN_CHANGE, "EC_DVD_DOMAIN_CHANGE - The DVD domain has changed."},
    EventText{EC_DVD_TITLE_CHANGE, "EC_DVD_TITLE_CHANGE - The current DVD title has changed."},
    EventText{EC_DVD_CHAPTER_START, "EC_DVD_CHAPTER_START - A new DVD chapter has started."},
    EventText{EC_DVD_AUDIO_STREAM_CHANGE,
              "EC_DVD_AUDIO_STREAM_CHANGE - The DVD audio stream has changed."},
    EventText{EC_DVD_SUBPICTURE_STREAM_CHANGE,
              "EC_DVD_SUBPICTURE_STREAM_CHANGE - The DVD subpicture stream has changed."},
    EventText{EC_DVD_ANGLE_CHANGE, "EC_DVD_ANGLE_CHANGE - The DVD angle has changed."},
    EventText{EC_DVD_BUTTON_CHANGE,
              "EC_DVD_BUTTON_CHANGE - The number of DVD menu buttons has changed."},
    EventText{EC_DVD_VALID_UOPS_CHANGE,
              "EC_DVD_VALID_UOPS_CHANGE - The allowed DVD user operations have changed."},
    EventText{EC_DVD_STILL_ON, "EC_DVD_STILL_ON - A DVD still period has started."},
    EventText{EC_DVD_STILL_OFF, "EC_DVD_STILL_OFF - A DVD still period has ended."},
    EventText{EC_DVD_CURRENT_TIME, "EC_DVD_CURRENT_TIME - The current DVD playback time."},
    EventText{EC_DVD_ERROR, "EC_DVD_ERROR - A DVD error has occurred."},
    EventText{EC_DVD_WARNING, "EC_DVD_WARNING - A DVD warning condition has occurred."},
    EventText{EC_DVD_CHAPTER_AUTOSTOP,
              "EC_DVD_CHAPTER_AUTOSTOP - Playback stopped at the end of a DVD chapter."},
    EventText{EC_DVD_NO_FP_PGC, "EC_DVD_NO_FP_PGC - The DVD has no first-play program chain."},
    EventText{EC_DVD_PLAYBACK_RATE_CHANGE,
              "EC_DVD_PLAYBACK_RATE_CHANGE - The DVD playback rate has changed."},
    EventText{EC_DVD_PARENTAL_LEVEL_CHANGE,
              "EC_DVD_PARENTAL_LEVEL_CHANGE - The DVD parental level has changed."},
    EventText{EC_DVD_PLAYBACK_STOPPED, "EC_DVD_PLAYBACK_STOPPED - DVD playback has stopped."},
    EventText{EC_DVD_ANGLES_AVAILABLE,
              "EC_DVD_ANGLES_AVAILABLE - The current DVD block offers several angles."},
    EventText{EC_DVD_PLAYPERIOD_AUTOSTOP,
              "EC_DVD_PLAYPERIOD_AUTOSTOP - Playback stopped at the end of a DVD play period."},
    EventText{EC_DVD_BUTTON_AUTO_ACTIVATED,
              "EC_DVD_BUTTON_AUTO_ACTIVATED - A DVD menu button was activated automatically."},
    EventText{EC_DVD_CMD_START, "EC_DVD_CMD_START - A DVD command has started."},
    EventText{EC_DVD_CMD_END, "EC_DVD_CMD_END - A DVD command has completed."},
    EventText{EC_DVD_DISC_EJECTED, "EC_DVD_DISC_EJECTED - The DVD disc has been ejected."},
    EventText{EC_DVD_DISC_INSERTED, "EC_DVD_DISC_INSERTED - A DVD disc has been inserted."},
    EventText{EC_DVD_CURRENT_HMSF_TIME,
              "EC_DVD_CURRENT_HMSF_TIME - The current DVD playback time in hours, minutes, "
              "seconds and frames."},
    EventText{EC_DVD_KARAOKE_MODE, "EC_DVD_KARAOKE_MODE - The DVD karaoke mode has changed."},
    EventText{EC_SNDDEV_IN_ERROR, "EC_SNDDEV_IN_ERROR - An audio capture device has failed."},
    EventText{EC_SNDDEV_OUT_ERROR, "EC_SNDDEV_OUT_ERROR - An audio playback device has failed."},
};

} // namespace

// Gives upper-case digits without prefix or leading zeros: 255 becomes "FF" and 0 becomes "0". The
// "$" before them is part of the callers' own texts.
QString HexCode(int code)
{
    // The cast keeps the 32 bits of a negative code, such as the player errors Player passes to
    // EGraphError, so -13 is written as FFFFFFF3 and not as a signed number.
    return QString::number(static_cast<quint32>(code), 16).toUpper();
}

// Depends on the code alone, not on an event's parameters. That is why the line for
// EC_OPENING_FILE covers both meanings Player queues it with: 1 when a file starts to open and 0
// when it is loaded.
QString GetEventCodeText(int code)
{
    // Finds the first row whose code is not less than the one sought. The comparison takes a row
    // and then a plain int because lower_bound passes the element first and the value second, so
    // no dummy EventText has to be built for the search.
    const auto it = std::lower_bound(std::begin(kEventTexts), std::end(kEventTexts), code,
                                     [](const EventText &e, int c) { return e.code < c; });
    // The search stops at the next higher code when the exact one is absent, and at the end when
    // the code is above the last row. The end test must come first, as there is no row to read
    // there.
    if (it != std::end(kEventTexts) && it->code == code)
        return QString::fromLatin1(it->text);
    // An unlisted code still yields a text that identifies it, never an empty string: 4660, if not
    // in the table, ends in "($1234)".
    return QStringLiteral("Unknow Graph Event ($%1)").arg(HexCode(code));
}

} // namespace platform
