/*
 * Parses an SVG document once, in the constructor, and then draws it at any requested size through
 * cairo, straight into the memory of a QImage. Rendering depends on the parsed handle alone, so a
 * drawing that states no usable size can still be rendered.
 */
#include "SvgPicture.h"

#include <cmath>
#include <memory>
// GIO, below librsvg, declares members named "signals", a keyword macro of Qt.
#pragma push_macro("signals")
#undef signals
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

namespace imgutils
{

namespace
{

struct TSurfaceFree {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct TContextFree {
    void operator()(cairo_t *context) const { cairo_destroy(context); }
};

} // namespace

TSvgPicture::TSvgPicture(const QByteArray &document)
{
    if (document.isEmpty())
        return;
    GError *error = nullptr;
    FHandle = rsvg_handle_new_from_data(reinterpret_cast<const guint8 *>(document.constData()),
                                        gsize(document.size()), &error);
    if (error)
        g_error_free(error);
    if (!FHandle)
        return;
    // Must precede the size query, which uses it to convert physical units: a width of 2in becomes
    // 192 pixels.
    rsvg_handle_set_dpi(FHandle, 96);
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(FHandle, &width, &height)) {
        // Width and height in percent (or none): the view box's size.
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(FHandle, nullptr, nullptr, nullptr, nullptr,
                                             &hasViewBox, &viewBox);
        if (!hasViewBox)
            return;
        width = viewBox.width;
        height = viewBox.height;
    }
    // The lower bound keeps rounding from giving 0 (0.5 becomes 1), the upper one keeps the result
    // within int; otherwise the size stays empty.
    if (std::isfinite(width) && std::isfinite(height) && width >= 0.5 && height >= 0.5 &&
        width < 1e9 && height < 1e9)
        FNatural = QSize(int(std::lround(width)), int(std::lround(height)));
}

TSvgPicture::~TSvgPicture()
{
    // The handle is null for an empty or unreadable document, and g_object_unref does not accept
    // null.
    if (FHandle)
        g_object_unref(FHandle);
}

QImage TSvgPicture::Render(QSize size) const
{
    if (!FHandle || size.isEmpty())
        return {};
    // Cairo's ARGB32 is Qt's premultiplied ARGB32: one native-endian word a pixel.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage has uninitialised pixels, which would show wherever the drawing paints nothing.
    image.fill(Qt::transparent);
    // The surface borrows the image's pixels, so the image is declared first and outlives it.
    const std::unique_ptr<cairo_surface_t, TSurfaceFree> surface(
        cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, size.width(),
                                            size.height(), int(image.bytesPerLine())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    const std::unique_ptr<cairo_t, TContextFree> context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, double(size.width()), double(size.height())};
    GError *error = nullptr;
    const bool drawn = rsvg_handle_render_document(FHandle, context.get(), &viewport, &error);
    if (error)
        g_error_free(error);
    // Completes pending cairo drawing before the pixels are used through the image.
    cairo_surface_flush(surface.get());
    return drawn ? image : QImage();
}

} // namespace imgutils
