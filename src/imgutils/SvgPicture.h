#pragma once
// An SVG drawing rendered by librsvg, the desktop's own renderer (CSS colour
// forms such as hsl(), style sheets and filters are drawn as other programs
// draw them). It is given a self-contained document (SvgDocument.h), so the
// bounds on elements, depth and outside references hold before librsvg reads
// it; the document has no base address, so librsvg loads nothing else.
// Threading: any thread, one object per thread. Ownership: owns its handle.
#include <QByteArray>
#include <QImage>
#include <QSize>

struct _RsvgHandle;

namespace imgutils
{

class TSvgPicture
{
public:
    explicit TSvgPicture(const QByteArray &document);
    ~TSvgPicture();
    TSvgPicture(const TSvgPicture &) = delete;
    TSvgPicture &operator=(const TSvgPicture &) = delete;

    // The drawing's size in pixels (its width and height at 96 dots an inch,
    // else its view box); empty when librsvg could not read the document or
    // it states no size.
    QSize NaturalSize() const { return FNatural; }
    // The whole drawing scaled into `size`, premultiplied ARGB, transparent
    // where nothing is drawn; null when rendering failed.
    QImage Render(QSize size) const;

private:
    _RsvgHandle *FHandle = nullptr;
    QSize FNatural;
};

} // namespace imgutils
