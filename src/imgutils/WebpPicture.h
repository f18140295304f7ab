#pragma once
// Still WebP pictures through libwebp, which scales while it decodes: a
// 12-megapixel photo is never held at full size for a thumbnail. Plain
// function; any thread, one call per file.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace imgutils
{

// Decodes the still picture of `fileName` at `sizeFor(natural)`, where
// `natural` (set here) is the picture's own size; a size that is empty or
// larger than the picture gives the picture at its own size. A picture with
// transparency comes as ARGB32, an opaque one as BGR888. nullopt for an
// animation (its first frame is read another way); a null picture when the
// file is missing, damaged, cut short, too large, or the stop request comes.
std::optional<QImage> LoadWebpStill(const QString &fileName,
                                    const std::function<QSize(QSize)> &sizeFor, QSize &natural);

} // namespace imgutils
