// Frame capture: the frame on screen becomes the snapshot image and a new BMP
// file in the capture folder; delete-all empties the folder of its captures.
#include "Handler.h"
#include "MainWindow.h"
#include "imgpanel/ImgPanel.h"
#include "platform/drives/DriveMap.h"
#include "platform/media/TVideoWindow.h"
#include "platform/shellui/ShellTrash.h"
#include "platform/sound/Beep.h"
#include "platform/widgets/Image.h"
#include "sheet/TCaptureName.h"
#include "sheet/WorkingFiles.h"

#include <QBuffer>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <stdexcept>

namespace app
{

namespace
{

// Writes `bytes` under `hostPath` through a temporary file in the same folder,
// so a failed write never leaves a partial file behind.
void WriteWhole(const QString &hostPath, const QByteArray &bytes)
{
    QSaveFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

void MainWindow::setupCapture()
{
    connect(CaptureButton, &QPushButton::clicked, this,
            Handler(this, &MainWindow::CaptureButtonClick));
    connect(DeleteCapturesButton, &QPushButton::clicked, this,
            Handler(this, &MainWindow::DeleteCapturesButtonClick));
}

QString MainWindow::CaptureName() const
{
    return sheet::TCaptureName::Next(sheet::working::CaptureFolder(), CaptureClock());
}

// Captures the frame on screen and adds it to the thumbnails. Without a frame
// (nothing opened, no picture yet) nothing is saved and the snapshot keeps its
// picture; a failed save beeps once. Either way the last cell is scrolled into
// view and the count line rewritten.
void MainWindow::CaptureButtonClick()
{
    // Right after a step or a go-to, the frame on screen is the one it shows.
    WaitForFrame();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (VideoWindow->GetCurrentFrame(stream, CaptureAsShown->isChecked())) {
        const QByteArray bmp = stream.data();
        SnapShot->SetPicture(QImage::fromData(bmp, "BMP"));
        try {
            const QString hostPath = platform::DriveMap::toHost(CaptureName());
            WriteWhole(hostPath, bmp);
            CapturePanel->AddFile(hostPath);
        } catch (const std::exception &) {
            platform::Beep();
        }
    } else {
        platform::Beep();
    }
    CapturePanel->ShowLastItem();
    WriteCaptureCount();
}

// Moves every "*.bmp" of the capture folder (any case) to the desktop's
// Trash, without asking; on a file system without a Trash they are deleted.
// Other files stay; a file that cannot be moved stays and nothing is
// reported. The thumbnails then list the folder anew.
void MainWindow::DeleteCapturesButtonClick()
{
    const QStringList names = platform::DriveMap::list(sheet::working::CapturePattern(),
                                                       QDir::Files | QDir::Hidden | QDir::System);
    QStringList paths;
    for (const QString &name : names)
        paths << platform::DriveMap::toHost(sheet::working::CaptureFolder() + name);
    platform::TShellTrash::MoveFilesWithoutAsking(paths);
    CapturePanel->Reload();
    WriteCaptureCount();
}

} // namespace app
