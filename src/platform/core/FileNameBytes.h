#pragma once
// File names as the file system holds them: bytes. Linux allows any byte but
// '/' and NUL in a name, while QString (and QFile::encodeName/decodeName)
// replace bytes that are not valid UTF-8 with U+FFFD, so such a file could not
// be found again by its path. Paths here travel as QString with every byte of
// an invalid UTF-8 sequence kept as the lone surrogate U+DC80..U+DCFF (the
// "surrogate escape" other runtimes use), which valid UTF-8 never decodes to:
// FileNameText and FileNameBytes are exact inverses. Any thread.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

// The text form of file-system bytes: valid UTF-8 decoded, other bytes escaped.
QString FileNameText(const QByteArray &bytes);
// The file-system bytes of a text form (escapes back to their bytes).
QByteArray FileNameBytes(const QString &text);
// What a person is shown: escaped bytes drawn as U+FFFD.
QString FileNameShown(const QString &text);
// Whether `text` holds escaped bytes (a name that is not valid UTF-8).
bool HasEscapedBytes(const QString &text);

// The file URI of an absolute path: "file://" and the path's bytes, percent-
// encoded where RFC 3986 asks (RFC 8089), as the desktop writes them.
QByteArray FileUri(const QString &path);
// The path of a local file URI ("file:///..." or "file://localhost/..."),
// percent escapes turned back into bytes; std::nullopt for any other URI.
std::optional<QString> PathOfFileUri(const QByteArray &uri);

} // namespace platform
