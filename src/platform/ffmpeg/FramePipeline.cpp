#include "FramePipeline.h"

#include <QRegularExpression>
#include <QTransform>
#include <cmath>

namespace platform
{

namespace
{

// Light levels are made linear relative to this many cd/m² (SDR white), so
// the tone curve's peak is given in the same unit.
constexpr double kLinearWhiteNits = 100;
// A stated peak at or below SDR white is no HDR peak; PQ's ceiling is what
// players take when a stream states nothing, so it tells nothing either.
constexpr double kLowestBelievablePeak = kLinearWhiteNits;
constexpr double kPqCeilingNits = 10000;

} // namespace

QString FramePipeline::ModeName(DeinterlaceMode mode)
{
    switch (mode) {
    case DeinterlaceMode::On:
        return QStringLiteral("on");
    case DeinterlaceMode::Off:
        return QStringLiteral("off");
    case DeinterlaceMode::Auto:
        break;
    }
    return QStringLiteral("auto");
}

std::optional<DeinterlaceMode> FramePipeline::ParseMode(const QString &name)
{
    for (DeinterlaceMode mode : {DeinterlaceMode::Auto, DeinterlaceMode::On, DeinterlaceMode::Off})
        if (name == ModeName(mode))
            return mode;
    return std::nullopt;
}

bool FramePipeline::DeinterlacerTakes(const QByteArray &pixelFormat)
{
    // The player names formats without the byte order ("yuv420p10"), FFmpeg
    // with it ("yuv420p10le").
    static const QRegularExpression planar(
        QStringLiteral("^(yuvj?(410|411|420|422|440|444)p(9|10|12|14|16)?(le|be)?|gray)$"));
    return planar.match(QString::fromLatin1(pixelFormat)).hasMatch();
}

double FramePipeline::ToneMapPeakNits(const Traits &traits)
{
    if (traits.Transfer == Light::Pq && traits.PeakNits > kLowestBelievablePeak &&
        traits.PeakNits < kPqCeilingNits)
        return traits.PeakNits;
    // HLG is relative to its display; 1000 cd/m² is its reference display.
    return DefaultPeakNits;
}

QByteArray FramePipeline::Filters(const Traits &traits, DeinterlaceMode mode)
{
    QByteArrayList filters;
    const bool deinterlace = mode == DeinterlaceMode::On ||
                             (mode == DeinterlaceMode::Auto && traits.Interlaced.value_or(true));
    if (deinterlace && DeinterlacerTakes(traits.PixelFormat))
        filters << QByteArrayLiteral("bwdif=mode=send_frame:parity=auto:deint=") +
                       (mode == DeinterlaceMode::On ? "all" : "interlaced");
    if (traits.Transfer != Light::Standard) {
        const QByteArray peak =
            QByteArray::number(ToneMapPeakNits(traits) / kLinearWhiteNits, 'f', 3);
        filters << QByteArrayLiteral("zscale=transfer=linear:npl=") +
                       QByteArray::number(kLinearWhiteNits, 'f', 0)
                << "format=gbrpf32le"
                << "zscale=primaries=bt709"
                << QByteArrayLiteral("tonemap=tonemap=hable:desat=0:peak=") + peak
                << "zscale=transfer=bt709:range=full"
                << "format=gbrp";
    }
    switch (QuarterTurns(traits.Rotation)) {
    case 1:
        filters << "transpose=clock";
        break;
    case 2:
        filters << "hflip"
                << "vflip";
        break;
    case 3:
        filters << "transpose=cclock";
        break;
    default:
        break;
    }
    return filters.join(',');
}

int FramePipeline::QuarterTurns(int degrees)
{
    return ((int(std::lround(degrees / 90.0)) % 4) + 4) % 4;
}

QImage FramePipeline::Upright(const QImage &picture, int degrees)
{
    const int turn = QuarterTurns(degrees) * 90;
    if (turn == 0 || picture.isNull())
        return picture;
    // Whole quarter turns move pixels without resampling them.
    return picture.transformed(QTransform().rotate(turn));
}

QSize FramePipeline::DisplaySize(QSize coded, int sarNum, int sarDen)
{
    if (sarNum <= 0 || sarDen <= 0 || sarNum == sarDen || coded.isEmpty())
        return coded;
    const qint64 width = std::llround(double(coded.width()) * sarNum / sarDen);
    if (width <= 0 || width > 4 * qint64(coded.width()) || 4 * width < coded.width())
        return coded;
    return {int(width), coded.height()};
}

} // namespace platform
