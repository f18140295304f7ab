#include "TFrameLook.h"

#include <cmath>

namespace app
{

namespace
{

// Below this mean a frame is black; below this spread it is one flat colour;
// below this difference two frames show the same picture. Levels of 0..255.
constexpr double kBlackMean = 24;
constexpr double kFlatSpread = 6;
constexpr double kSameDifference = 2;

} // namespace

TFrameLook::TFrameLook(const QImage &frame)
{
    if (frame.isNull())
        return;
    const QImage grey = frame.scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    double sum = 0, squares = 0;
    for (int y = 0; y < Height; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < Width; ++x) {
            FGrey[size_t(y * Width + x)] = row[x];
            sum += row[x];
            squares += double(row[x]) * row[x];
        }
    }
    const double n = Width * Height;
    FMean = sum / n;
    FSpread = std::sqrt(std::max(0.0, squares / n - FMean * FMean));
    FValid = true;
}

double TFrameLook::Difference(const TFrameLook &other) const
{
    double sum = 0;
    for (size_t i = 0; i < FGrey.size(); ++i)
        sum += std::abs(int(FGrey[i]) - int(other.FGrey[i]));
    return sum / double(FGrey.size());
}

bool TFrameLook::Blank() const
{
    return FMean < kBlackMean || FSpread < kFlatSpread;
}

bool TFrameLook::Poor(const TFrameLook &previous) const
{
    return Blank() || (previous.Valid() && Difference(previous) < kSameDifference);
}

} // namespace app
