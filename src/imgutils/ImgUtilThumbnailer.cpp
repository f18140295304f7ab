// TImgUtil: files of any other type that a desktop thumbnailer renders. The
// thumbnailer runs as the desktop's thumbnail factory runs it: one process per
// file, no shell, its picture written into a fresh private folder of ours,
// killed when it takes longer than the time limit or the job is asked to
// stop; confined by bubblewrap where that works (TThumbnailerSandbox). Its PNG is fitted to the box
// like any decoded picture and lies over the background colour where transparent.
#include "ImgUtil.h"

#include "DesktopThumbnailers.h"
#include "PngMemory.h"
#include "SharedThumbCache.h"
#include "ThumbnailerSandbox.h"
#include "platform/core/ChildProcess.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace imgutils
{

namespace
{

// The size asked for when the box gives none (allowed without fitting): the
// desktop's "large" thumbnails.
constexpr int UnfittedSize = 256;

// The PNG the thumbnailer wrote to `path`; null when there is none, it is no
// regular file, no PNG, damaged or too large. Its text chunks are not kept.
QImage readOutput(const QString &path)
{
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(path, platform::limits::MaxExpandedDocumentBytes);
    return data ? DecodePng(*data, platform::limits::MaxPicturePixels) : QImage();
}

} // namespace

const TThumbnailerEntry *TImgUtil::ThumbnailerFor(const QString &FileName) const
{
    if (!FThumbnailers || FThumbnailers->Empty())
        return nullptr;
    const QString path = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
    // The shared cache's own root, wherever it was put, holds thumbnails only.
    if (FSharedCache && !FSharedCache->MayRead(path))
        return nullptr;
    return FThumbnailers->ForFile(path);
}

int TImgUtil::LoadThumbnailerKind(const QString &FileName, int W, int H)
{
    const TThumbnailerEntry *entry = ThumbnailerFor(FileName);
    // The program opens the file by its name: only a regular file is handed
    // over (a FIFO would block it, a folder is no document).
    if (entry == nullptr || !entry->Installed() || !platform::IsRegularFile(FileName))
        return -1;
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vostrel-thumbnailer-XXXXXX"));
    if (!folder.isValid())
        return -1;
    const QString input = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
    const QString output = folder.filePath(QStringLiteral("thumbnail.png"));
    const int size = std::max(W, H) > 0 ? std::max(W, H) : UnfittedSize;
    QList<QByteArray> command =
        entry->Command(input, TSharedThumbCache::UriOf(input), output, size);
    if (FThumbnailers->Sandboxed() && TThumbnailerSandbox::Available())
        command = TThumbnailerSandbox::Wrap(command, input, folder.path());
    platform::TChildProcess thumbnailer(command);
    if (thumbnailer.Wait(FThumbnailers->LimitMs()) != platform::TChildProcess::ceExited ||
        thumbnailer.ExitCode() != 0)
        return -1;
    const QImage picture = readOutput(output);
    return ShowPicture(picture, picture.size(), W, H);
}

} // namespace imgutils
