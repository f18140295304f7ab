#include "FrameFilter.h"

#include "FfmpegFilterLibrary.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

#include <memory>

namespace platform
{

namespace
{

struct GraphFree {
    void operator()(AVFilterGraph *graph) const
    {
        if (const TFfmpegFilterLibrary *f = TFfmpegFilterLibrary::Get())
            f->avfilter_graph_free(&graph);
    }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;

struct InOutFree {
    void operator()(AVFilterInOut *inout) const
    {
        if (const TFfmpegFilterLibrary *f = TFfmpegFilterLibrary::Get())
            f->avfilter_inout_free(&inout);
    }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFree>;

// The brightest light the frame's metadata states, in cd/m²: its content
// light level, else its mastering display's peak; 0 when it states neither.
double StatedPeak(const TFfmpegFilterLibrary &f, const AVFrame &frame)
{
    auto *mutableFrame = const_cast<AVFrame *>(&frame); // the look-up only reads
    if (const AVFrameSideData *light =
            f.av_frame_get_side_data(mutableFrame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
        const auto *level = reinterpret_cast<const AVContentLightMetadata *>(light->data);
        if (level->MaxCLL > 0)
            return level->MaxCLL;
    }
    if (const AVFrameSideData *display =
            f.av_frame_get_side_data(mutableFrame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
        const auto *mastering = reinterpret_cast<const AVMasteringDisplayMetadata *>(display->data);
        if (mastering->has_luminance && mastering->max_luminance.den > 0)
            return av_q2d(mastering->max_luminance);
    }
    return 0;
}

// The filter graph `text` between a source taking frames like `frame` and a sink.
bool Build(const TFfmpegFilterLibrary &f, AVFilterGraph *graph, const AVFrame &frame,
           const QByteArray &text, AVFilterContext *&source, AVFilterContext *&sink)
{
    const AVRational aspect =
        frame.sample_aspect_ratio.num > 0 ? frame.sample_aspect_ratio : AVRational{1, 1};
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/1000:"
                                           "pixel_aspect=%4/%5")
                                .arg(frame.width)
                                .arg(frame.height)
                                .arg(frame.format)
                                .arg(aspect.num)
                                .arg(aspect.den)
                                .toLatin1();
    if (f.avfilter_graph_create_filter(&source, f.avfilter_get_by_name("buffer"), "in",
                                       args.constData(), nullptr, graph) < 0 ||
        f.avfilter_graph_create_filter(&sink, f.avfilter_get_by_name("buffersink"), "out", nullptr,
                                       nullptr, graph) < 0)
        return false;
    InOutPtr outputs(f.avfilter_inout_alloc());
    InOutPtr inputs(f.avfilter_inout_alloc());
    if (!outputs || !inputs)
        return false;
    outputs->name = Ffmpeg().av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = Ffmpeg().av_strdup("out");
    inputs->filter_ctx = sink;
    AVFilterInOut *open = inputs.release(), *given = outputs.release();
    const int parsed = f.avfilter_graph_parse_ptr(graph, text.constData(), &open, &given, nullptr);
    InOutPtr leftInputs(open), leftOutputs(given);
    return parsed >= 0 && f.avfilter_graph_config(graph, nullptr) >= 0;
}

} // namespace

FramePipeline::Traits FrameFilter::TraitsOf(const AVFrame &frame)
{
    FramePipeline::Traits traits;
    traits.Interlaced = frame.interlaced_frame != 0;
    traits.Transfer = frame.color_trc == AVCOL_TRC_SMPTE2084      ? FramePipeline::Light::Pq
                      : frame.color_trc == AVCOL_TRC_ARIB_STD_B67 ? FramePipeline::Light::Hlg
                                                                  : FramePipeline::Light::Standard;
    // Only a frame that needs a filter needs the filter library for these.
    if (!*traits.Interlaced && traits.Transfer == FramePipeline::Light::Standard)
        return traits;
    if (const TFfmpegFilterLibrary *f = TFfmpegFilterLibrary::Get()) {
        traits.PixelFormat = f->av_get_pix_fmt_name(AVPixelFormat(frame.format));
        traits.PeakNits = StatedPeak(*f, frame);
    }
    return traits;
}

FramePtr FrameFilter::Apply(const AVFrame &frame, DeinterlaceMode mode, const AVFrame *before,
                            const AVFrame *after)
{
    const FramePipeline::Traits traits = TraitsOf(frame);
    if (traits.PixelFormat.isEmpty())
        return nullptr;
    const QByteArray text = FramePipeline::Filters(traits, mode);
    const TFfmpegFilterLibrary *f = TFfmpegFilterLibrary::Get();
    if (text.isEmpty() || f == nullptr)
        return nullptr;
    GraphPtr graph(f->avfilter_graph_alloc());
    AVFilterContext *source = nullptr, *sink = nullptr;
    if (!graph)
        return nullptr;
    // Each of the panel's workers has a core of its own already.
    graph->nb_threads = 1;
    if (!Build(*f, graph.get(), frame, text, source, sink))
        return nullptr;
    // The source takes new references and leaves the frames as they are; its
    // end makes the deinterlacer give the frames it still holds. One frame
    // comes out for each that went in: the one wanted is the second when
    // there is a frame before it.
    for (const AVFrame *each : {before, &frame, after})
        if (each != nullptr && f->av_buffersrc_add_frame_flags(source, const_cast<AVFrame *>(each),
                                                               AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
            return nullptr;
    if (f->av_buffersrc_close(source, AV_NOPTS_VALUE, 0) < 0)
        return nullptr;
    FramePtr out(Ffmpeg().av_frame_alloc());
    for (int skip = before != nullptr ? 1 : 0; out; --skip) {
        if (f->av_buffersink_get_frame(sink, out.get()) < 0)
            return nullptr;
        if (skip == 0)
            return out;
        Ffmpeg().av_frame_unref(out.get());
    }
    return nullptr;
}

} // namespace platform
