// What the frame pipeline's deinterlacing and HDR tone mapping cost a still.
// For pairs of SD clips of one size and codec, one plain (SDR, progressive)
// and one that needs the pipeline (interlaced 576i MPEG-2; HDR10 PQ 10-bit
// HEVC), prints the median capture latency (click to file, the window paused
// on a frame) and the median time of a "vostrel sheet" run, and what the
// second clip of each pair costs more. Targets: at most 50 ms more per SD
// capture, at most 30 % more per sheet. The clips are made with ffmpeg.
//
//   bench_still_pipeline [CAPTURES] [SHEET_RUNS]
#include "app/AppForms.h"
#include "app/HeadlessStart.h"
#include "app/MainWindow.h"
#include "demo/TDemo.h"
#include "platform/player/Player.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool MakeClip(const QString &path, const QString &filters, const QStringList &codec)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc2=size=720x576:rate=25:duration=20,format=yuv444p", "-vf",
                             filters}
                     << codec << path);
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitCode() == 0;
}

double MedianCaptureMs(const QString &clip, const QString &captureFolder, int captures)
{
    app::TAppForms forms;
    app::MainWindow &form = *forms.Main;
    form.MediaPlayer->SetOption(QStringLiteral("ao"), QStringLiteral("null"));
    form.show();
    form.OpenArgument(clip);
    platform::Player &graph = *form.MediaPlayer;
    if (!demo::TDemo::WaitFor([&] { return graph.Position() > 2000; }, 30000))
        return -1;
    graph.Pause();
    demo::TDemo::WaitFor([&] { return !graph.Seeking(); }, 5000);
    demo::TDemo::WaitFor([] { return false; }, 300);
    std::vector<double> times;
    for (int n = 0; n < captures; ++n) {
        // A different frame each time, as a user stepping through a clip meets.
        graph.SetPosition(2000 + 1000 * n % 15000);
        demo::TDemo::WaitFor([&] { return !graph.Seeking(); }, 10000);
        const auto start = std::chrono::steady_clock::now();
        form.CaptureButtonClick();
        const auto end = std::chrono::steady_clock::now();
        if (QDir(captureFolder).entryList(QDir::Files).size() != 1)
            return -1;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        form.DeleteCapturesButtonClick();
    }
    return Median(times);
}

double MedianSheetSeconds(const QString &clip, const QString &out, int runs)
{
    std::vector<double> times;
    for (int n = 0; n < runs; ++n) {
        QProcess sheet;
        QElapsedTimer timer;
        timer.start();
        sheet.start(QStringLiteral(VOSTREL_PROGRAM),
                    {"sheet", "-q", "--force", "-j", "1", "-o", out, clip});
        if (!sheet.waitForFinished(600000) || sheet.exitCode() != 0)
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    return Median(times);
}

} // namespace

int main(int argc, char **argv)
{
    const auto application = app::HeadlessStart(argc, argv);
    const int captures = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir root, work;
    qputenv("VOSTREL_DRIVE_C", root.path().toUtf8());
    const QString hdr = QStringLiteral(
        "zscale=tin=bt709:pin=bt709:min=bt709:rin=tv:t=smpte2084:p=bt2020:m=bt2020nc:r=tv:"
        "npl=100,format=yuv420p10le");
    const QStringList hevc{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params"};
    const struct Pair {
        const char *what;
        QString plainFilters, pipelineFilters;
        QStringList plainCodec, pipelineCodec;
    } pairs[] = {
        {"interlaced 576i MPEG-2",
         "format=yuv420p",
         "format=yuv420p,interlace=scan=tff",
         {"-c:v", "mpeg2video", "-b:v", "6M"},
         {"-c:v", "mpeg2video", "-b:v", "6M", "-flags", "+ilme+ildct", "-top", "1"}},
        {"HDR10 PQ HEVC 10-bit", "format=yuv420p10le", hdr, hevc + QStringList{"log-level=error"},
         hevc + QStringList{"log-level=error:hdr10=1:colorprim=bt2020:transfer=smpte2084:"
                            "colormatrix=bt2020nc:master-display=G(13250,34500)B(7500,3000)"
                            "R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400"}},
    };
    const QString captureFolder = root.path() + QStringLiteral("/qelm/dvdtmp");
    int status = 0;
    for (const Pair &pair : pairs) {
        const QString plain = work.filePath(QStringLiteral("plain-%1.mkv").arg(&pair - pairs));
        const QString piped = work.filePath(QStringLiteral("piped-%1.mkv").arg(&pair - pairs));
        if (!MakeClip(plain, pair.plainFilters, pair.plainCodec) ||
            !MakeClip(piped, pair.pipelineFilters, pair.pipelineCodec)) {
            std::printf("%s: ffmpeg could not make the clips\n", pair.what);
            status = 1;
            continue;
        }
        const double plainCapture = MedianCaptureMs(plain, captureFolder, captures);
        const double pipedCapture = MedianCaptureMs(piped, captureFolder, captures);
        const double plainSheet = MedianSheetSeconds(plain, work.filePath("out"), runs);
        const double pipedSheet = MedianSheetSeconds(piped, work.filePath("out"), runs);
        if (plainCapture < 0 || pipedCapture < 0 || plainSheet < 0 || pipedSheet < 0) {
            std::printf("%s: a capture or a sheet failed\n", pair.what);
            status = 1;
            continue;
        }
        std::printf("%s against the plain clip, 720 x 576:\n"
                    "  capture (median of %d): %.1f ms against %.1f ms, %+.1f ms (target <= +50 "
                    "ms)\n"
                    "  vostrel sheet (median of %d): %.2f s against %.2f s, %+.0f %% (target <= "
                    "+30 %%)\n",
                    pair.what, captures, pipedCapture, plainCapture, pipedCapture - plainCapture,
                    runs, pipedSheet, plainSheet, 100.0 * (pipedSheet / plainSheet - 1));
    }
    return status;
}
