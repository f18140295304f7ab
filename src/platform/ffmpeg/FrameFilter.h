#pragma once
// Runs the frame pipeline (FramePipeline.h) on one decoded frame with FFmpeg's
// filter library: for readers that decode a single frame themselves, such as
// the panel's video thumbnails, where the player's own filters are not there.
// A frame that needs no filter never loads the filter library.
//
// Plain functions; any thread, each call builds and frees its own filter graph.
#include "platform/ffmpeg/FfmpegPtr.h"
#include "platform/ffmpeg/FramePipeline.h"

namespace platform
{

class FrameFilter
{
public:
    // What the pipeline needs to know of `frame`: its pixel format, its
    // transfer, the peak light its metadata states, whether it is interlaced.
    static FramePipeline::Traits TraitsOf(const AVFrame &frame);

    // `frame` after the pipeline's filters for `mode`; nullptr when it needs
    // none, and also when they cannot run (the filter library is missing or
    // refuses the frame), where the frame as decoded is the best there is.
    // The deinterlacer tells moving parts from still ones by the frames
    // `before` and `after` it (where given; without them it sees no motion
    // and leaves the fields woven).
    static FramePtr Apply(const AVFrame &frame, DeinterlaceMode mode,
                          const AVFrame *before = nullptr, const AVFrame *after = nullptr);
};

} // namespace platform
