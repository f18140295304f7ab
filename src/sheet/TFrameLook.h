#pragma once
// How telling a frame is, measured cheaply on a 32 x 18 grey copy of it: a
// black frame, a flat one (a fade, a title card in one colour) and one that
// nearly repeats the tile before it make poor tiles. Of frames that are not
// poor, the one with more fine detail (sharp, not blurred by motion or a
// fade) and more colours makes the better tile, measured on a 128 x 72 copy.
// Used by --skip-blank. A plain value; any thread.
#include <QImage>
#include <array>

namespace sheet
{

class TFrameLook
{
public:
    static constexpr int Width = 32;
    static constexpr int Height = 18;
    // Below this difference two frames show the same picture (levels of 0..255).
    static constexpr double SameDifference = 2;

    TFrameLook() = default;
    explicit TFrameLook(const QImage &frame);

    bool Valid() const { return FValid; }
    // Mean brightness (0..255) and its spread over the reduced frame.
    double Mean() const { return FMean; }
    double Spread() const { return FSpread; }
    // Mean difference of brightness to `other`, per pixel (0..255).
    double Difference(const TFrameLook &other) const;
    // Fine detail: the root mean square brightness step between neighbouring
    // pixels (0..255); a blur spreads a step over several pixels and lowers it.
    double Detail() const { return FDetail; }
    // Colours: the share of 64 colour boxes that hold at least 1/200 of the pixels (0..1).
    double Variety() const { return FVariety; }
    // How good a tile the frame makes, of frames that are not poor.
    double Score() const { return FDetail * (0.1 + FVariety); }

    // Black or flat.
    bool Blank() const;
    // Blank, or nearly the same picture as `previous` (when valid).
    bool Poor(const TFrameLook &previous) const;

private:
    std::array<unsigned char, Width * Height> FGrey{};
    double FMean = 0;
    double FSpread = 0;
    double FDetail = 0;
    double FVariety = 0;
    bool FValid = false;
};

} // namespace sheet
