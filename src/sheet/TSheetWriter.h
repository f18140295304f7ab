#pragma once
// Writes the finished page of "vostrel sheet" as JPEG, PNG or WebP, and tells
// a file it wrote from any other: each sheet carries a mark (a JPEG comment, a
// PNG "Software" text, WebP XMP metadata naming the tool), so that --force
// replaces only sheets and never a user's own picture of the same name. The
// mark also records which video the sheet shows (its path, size and
// modification time), so that a sheet of one video is never taken for the
// sheet of another that maps to the same name. The page is written to a
// temporary file beside the target and renamed over it. Stateless; any thread.
#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>

namespace sheet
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

    // Which video a sheet shows, as its mark records it.
    struct TSource {
        QString Video;        // absolute host path (a DVD title: its first file)
        qint64 Size = -1;     // bytes (a DVD title: of all its files)
        qint64 Modified = -1; // ms since the epoch (a DVD title: of its first file)

        // False for the mark of an older version, which names no video.
        bool Known() const { return !Video.isEmpty(); }
        // Whether `other` is the same video: the same path, or the same file
        // name, size and modification time (the library moved, or is mounted
        // elsewhere on another machine).
        bool SameVideo(const TSource &other) const;
        // The mark's text for it: ASCII, the path percent-encoded.
        QByteArray Text() const;
        // The source `text` records; one that is not Known() when it is none.
        static TSource FromText(const QByteArray &text);
        bool operator==(const TSource &) const = default;
    };

    // "jpg", "png", "webp": the extension a sheet of `format` gets, and the
    // --format word for it.
    static QString Extension(TFormat format);
    // The format a --format word names (jpg, jpeg, png, webp; any case), or
    // false when none.
    static bool FormatOf(const QString &word, TFormat &format);

    // Writes `page` to the host path `target` at `quality` (1 to 100; JPEG
    // and WebP only), marked as the sheet of `source`. Throws EWriteError; on
    // a throw `target` is unchanged.
    static void Write(const QImage &page, const QString &target, TFormat format, int quality,
                      const TSource &source);
    // Writes `bytes` to the host path `target` as Write does. Throws EWriteError.
    static void WriteBytes(const QByteArray &bytes, const QString &target);
    // The same with a mark that names no video.
    static void Write(const QImage &page, const QString &target, TFormat format, int quality);

    // The video the mark of the file at `path` records, whatever its format;
    // nullopt when the file carries no mark. The mark of an older version
    // gives a source that is not Known().
    static std::optional<TSource> ReadMark(const QString &path);
    // Whether the file at `path` carries the mark.
    static bool HasMark(const QString &path) { return ReadMark(path).has_value(); }
};

} // namespace sheet
