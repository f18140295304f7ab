#pragma once
// Writes the finished page of "vostrel sheet" as JPEG, PNG or WebP, and tells
// a file it wrote from any other: each sheet carries a mark (a JPEG comment, a
// PNG "Software" text, WebP XMP metadata naming the tool), so that --force
// replaces only sheets and never a user's own picture of the same name. The
// page is written to a temporary file beside the target and renamed over it.
// Stateless; any thread.
#include <QImage>
#include <QString>
#include <stdexcept>

namespace app
{

class TSheetWriter
{
public:
    enum class TFormat { Jpeg, Png, Webp };

    // Why a page could not be written; what() names the file and the reason.
    class EWriteError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // The text of the mark.
    static constexpr char kMark[] = "Vostrel contact sheet";

    // "jpg", "png", "webp": the extension a sheet of `format` gets, and the
    // --format word for it.
    static QString Extension(TFormat format);
    // The format a --format word names (jpg, jpeg, png, webp; any case), or
    // false when none.
    static bool FormatOf(const QString &word, TFormat &format);

    // Writes `page` to the host path `target` at `quality` (1 to 100; JPEG
    // and WebP only). Throws EWriteError; on a throw `target` is unchanged.
    static void Write(const QImage &page, const QString &target, TFormat format, int quality);

    // Whether the file at `path` carries the mark, whatever its format.
    static bool HasMark(const QString &path);
};

} // namespace app
