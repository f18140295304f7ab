#pragma once
// Files on the clipboard and in drag data, in the formats Linux file managers
// write and read: "text/uri-list" (one file URI a line, each ending in CR LF,
// RFC 2483), and for the clipboard only "x-special/gnome-copied-files" ("copy" or "cut", then one
// URL a line, no newline at the end) and, for a cut, "application/x-kde-cutselection"
// ("1"). Reading takes local file URLs only ("file:" with no host or
// "localhost"), whole, in the order they were written.
// Threading: user-interface thread only (the system clipboard).
#include <QMimeData>
#include <QStringList>
#include <memory>

namespace platform
{

class TShellClipboard
{
public:
    // Clipboard data naming `paths` (absolute host paths); `cut` marks a cut.
    static std::unique_ptr<QMimeData> MimeData(const QStringList &paths, bool cut);
    // Drag data naming `paths`: the URI list alone. The clipboard's formats
    // say copy or cut, which in a drag is the drop's action to choose.
    static std::unique_ptr<QMimeData> DragData(const QStringList &paths);

    // The local file paths that `data` names: its URL list, or else the file
    // lines of "x-special/gnome-copied-files". Empty for nullptr.
    static QStringList LocalFiles(const QMimeData *data);
    // True when `data` marks its files as cut.
    static bool IsCut(const QMimeData *data);

    // Puts `paths` on the system clipboard, as a copy or as a cut.
    static void SetFiles(const QStringList &paths, bool cut);
    // The local files on the system clipboard; `cut` (when given) tells whether
    // they were cut.
    static QStringList Files(bool *cut = nullptr);
    // True when the system clipboard names at least one local file.
    static bool HasFiles();
    // Empties the system clipboard (after the files of a cut were moved).
    static void Clear();
};

} // namespace platform
