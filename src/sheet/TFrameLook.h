#pragma once
// How telling a frame is, measured cheaply on a 32 x 18 grey copy of it: a
// black frame, a flat one (a fade, a title card in one colour) and one that
// nearly repeats the tile before it make poor tiles. Used by --skip-blank.
// A plain value; any thread.
#include <QImage>
#include <array>

namespace app
{

class TFrameLook
{
public:
    static constexpr int Width = 32;
    static constexpr int Height = 18;

    TFrameLook() = default;
    explicit TFrameLook(const QImage &frame);

    bool Valid() const { return FValid; }
    // Mean brightness (0..255) and its spread over the reduced frame.
    double Mean() const { return FMean; }
    double Spread() const { return FSpread; }
    // Mean difference of brightness to `other`, per pixel (0..255).
    double Difference(const TFrameLook &other) const;

    // Black or flat.
    bool Blank() const;
    // Blank, or nearly the same picture as `previous` (when valid).
    bool Poor(const TFrameLook &previous) const;

private:
    std::array<unsigned char, Width * Height> FGrey{};
    double FMean = 0;
    double FSpread = 0;
    bool FValid = false;
};

} // namespace app
