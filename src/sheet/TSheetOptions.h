#pragma once
// What "vostrel sheet" was asked to do, as read from its command line.
#include "TContactSheet.h"
#include "TSheetInputs.h"
#include "TSheetWriter.h"
#include "platform/ffmpeg/FramePipeline.h"

#include <QString>
#include <QStringList>

namespace sheet
{

struct TSheetOptions {
    TSheetInputs::TRequest Inputs; // where the videos come from
    QStringList Videos;            // video files and DVD folders, after -r and --files-from
    QStringList Places;            // by video: its sheet's folder under OutputFolder (may be short)
    QString OutputFolder;          // empty: each sheet beside its video
    QString CaptureFolder;         // empty: the captures are not kept
    int Title = 0;                 // a DVD's title number; 0: every title
    int Jobs = 1;                  // videos worked on at once
    int DecoderThreads = 0;        // each player's decoding threads; 0: the player's choice
    bool Force = false;            // replace existing sheets (only sheets this tool wrote)
    bool Quiet = false;            // no progress, only failures
    // Logo kind, text, colour and bitmap file (a host path).
    TContactSheet::TSettings Sheet;
    // Grid, page width, logo and credit line.
    TContactSheet::TLayout Layout;
    TSheetWriter::TFormat Format = TSheetWriter::TFormat::Jpeg;
    int Quality = TContactSheet::JpegQuality;
    bool Timestamps = false; // each tile's time on it
    QString TimestampFormat; // how times are written; empty: h:mm:ss
    int Count = 0;           // frames in all, over as many pages as they fill; 0: one page
    qint64 Interval = 0;     // a frame every this many ms instead; 0: none
    bool Vtt = false;        // a sprite and a WebVTT file instead of the sheet
    bool Header = false;     // a band above the tiles naming the video
    bool SkipBlank = false;  // no black, flat or repeated tiles where the span has better
    platform::DeinterlaceMode Deinterlace = platform::DeinterlaceMode::Auto;
    qint64 From = 0; // the part of each video the frames come from, in ms
    qint64 To = -1;  // -1: to the end
    QString Report;  // JSON report file; empty: none
};

} // namespace sheet
