/*
 * Reduces a frame to a few numbers and judges from them whether it would make a poor tile. The
 * constructor does all the measuring, on two reduced copies; the other methods only work on the
 * stored results. A null frame leaves the numbers at 0 and Valid() false, so it counts as blank.
 */
#include "TFrameLook.h"

#include <algorithm>
#include <cmath>

namespace sheet
{

namespace
{

// Below this mean a frame is black; below this spread it is one flat colour;
// below this difference two frames show the same picture. Levels of 0..255.
constexpr double kBlackMean = 24;
constexpr double kFlatSpread = 6;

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
    // Mean of the squares less the square of the mean: half 0 and half 200 gives 20000 - 10000, a
    // spread of 100. Rounding can take a flat frame just below 0, where sqrt would give NaN.
    FSpread = std::sqrt(std::max(0.0, squares / n - FMean * FMean));
    FValid = true;

    constexpr int detailWidth = 128, detailHeight = 72;
    const QImage small =
        frame.scaled(detailWidth, detailHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_RGB32);
    std::array<int, 64> boxes{};
    double steps = 0;
    for (int y = 0; y < detailHeight; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        const QRgb *below =
            reinterpret_cast<const QRgb *>(small.constScanLine(std::min(y + 1, detailHeight - 1)));
        for (int x = 0; x < detailWidth; ++x) {
            const int here = qGray(row[x]);
            // The last column and row are compared with themselves and add no step.
            const int right = here - qGray(row[std::min(x + 1, detailWidth - 1)]);
            const int down = here - qGray(below[x]);
            steps += double(right * right + down * down);
            // Four levels a channel: red 200, green 100, blue 30 gives 3 * 16 + 1 * 4 + 0 = box
            // 52.
            ++boxes[size_t(qRed(row[x]) / 64 * 16 + qGreen(row[x]) / 64 * 4 + qBlue(row[x]) / 64)];
        }
    }
    const int pixels = detailWidth * detailHeight;
    FDetail = std::sqrt(steps / (2.0 * pixels));
    // Of 9216 pixels a box needs 47 to count; a frame of one colour scores 1/64.
    FVariety = double(std::count_if(boxes.begin(), boxes.end(),
                                    [&](int count) { return count * 200 >= pixels; })) /
               double(boxes.size());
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
    // Without a valid previous frame the zeroed grey levels would pass for a black picture, so
    // only Blank() decides.
    return Blank() || (previous.Valid() && Difference(previous) < SameDifference);
}

} // namespace sheet
