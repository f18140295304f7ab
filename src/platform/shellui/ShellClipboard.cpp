#include "platform/shellui/ShellClipboard.h"
#include "platform/core/FileNameBytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <optional>

namespace platform
{

namespace
{

const QString UriListType = QStringLiteral("text/uri-list");
const QString GnomeFilesType = QStringLiteral("x-special/gnome-copied-files");
const QString KdeCutType = QStringLiteral("application/x-kde-cutselection");

// The local paths the URIs of `lines` name, in their order; other URIs, empty
// lines and (in a URI list) comment lines are passed over.
QStringList LocalPaths(const QList<QByteArray> &lines)
{
    QStringList paths;
    for (const QByteArray &line : lines) {
        if (std::optional<QString> path = PathOfFileUri(line.trimmed()))
            paths.append(*path);
    }
    return paths;
}

// The lines of "x-special/gnome-copied-files": the first is "copy" or "cut".
QList<QByteArray> GnomeLines(const QMimeData *data)
{
    if (!data || !data->hasFormat(GnomeFilesType))
        return {};
    QList<QByteArray> lines = data->data(GnomeFilesType).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

std::unique_ptr<QMimeData> TShellClipboard::DragData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    // The URIs are made from the paths' bytes: a name that is not valid UTF-8
    // keeps its bytes (percent-encoded), where a QUrl would turn them into U+FFFD.
    QByteArray uris;
    for (const QString &path : paths)
        uris += FileUri(path) + "\r\n"; // RFC 2483: each line ends in CR LF
    data->setData(UriListType, uris);
    return data;
}

std::unique_ptr<QMimeData> TShellClipboard::MimeData(const QStringList &paths, bool cut)
{
    std::unique_ptr<QMimeData> data = DragData(paths);
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString &path : paths)
        gnome += '\n' + FileUri(path);
    data->setData(GnomeFilesType, gnome);
    if (cut)
        data->setData(KdeCutType, QByteArray("1"));
    return data;
}

QStringList TShellClipboard::LocalFiles(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasFormat(UriListType))
        return LocalPaths(data->data(UriListType).split('\n'));
    QList<QByteArray> lines = GnomeLines(data);
    if (lines.isEmpty())
        return {};
    lines.removeFirst();
    return LocalPaths(lines);
}

bool TShellClipboard::IsCut(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasFormat(KdeCutType))
        return data->data(KdeCutType).startsWith('1');
    const QList<QByteArray> lines = GnomeLines(data);
    return !lines.isEmpty() && lines.front() == "cut";
}

void TShellClipboard::SetFiles(const QStringList &paths, bool cut)
{
    QGuiApplication::clipboard()->setMimeData(MimeData(paths, cut).release());
}

QStringList TShellClipboard::Files(bool *cut)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (cut)
        *cut = IsCut(data);
    return LocalFiles(data);
}

bool TShellClipboard::HasFiles()
{
    return !Files().isEmpty();
}

void TShellClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace platform
