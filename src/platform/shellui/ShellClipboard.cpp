#include "platform/shellui/ShellClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QUrl>

namespace platform
{

namespace
{

const QString UriListType = QStringLiteral("text/uri-list");
const QString GnomeFilesType = QStringLiteral("x-special/gnome-copied-files");
const QString KdeCutType = QStringLiteral("application/x-kde-cutselection");

bool IsLocalFileUrl(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("file") &&
           (url.host().isEmpty() || url.host() == QLatin1String("localhost")) &&
           url.path().startsWith(QLatin1Char('/'));
}

QStringList LocalPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (IsLocalFileUrl(url))
            paths.append(url.path(QUrl::FullyDecoded));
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

std::unique_ptr<QMimeData> TShellClipboard::MimeData(const QStringList &paths, bool cut)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString &path : paths) {
        const QUrl url = QUrl::fromLocalFile(path);
        urls.append(url);
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(GnomeFilesType, gnome);
    if (cut)
        data->setData(KdeCutType, QByteArray("1"));
    return data;
}

QStringList TShellClipboard::LocalFiles(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasUrls())
        return LocalPaths(data->urls());
    QList<QByteArray> lines = GnomeLines(data);
    if (lines.isEmpty())
        return {};
    lines.removeFirst();
    QList<QUrl> urls;
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            urls.append(QUrl::fromEncoded(line, QUrl::StrictMode));
    }
    return LocalPaths(urls);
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
