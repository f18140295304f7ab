#pragma once
// Helpers for the image panel's tests: folders of small pictures, the capture
// panel's settings, client sizes, waiting for the worker pool, and a latch that
// holds a thumbnail render on the worker thread until the test lets it go.
#include "TestSupport.h"
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"
#include "imgshare/ShellChangeNotification.h"
#include "imgshare/SmallIcon.h"
#include "imgshare/ThumbnailWorkerPool.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"

#include <QDir>
#include <QFontMetrics>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace testsupport
{

// Writes a w x h BMP file of one colour.
inline void writeBmp(const QString &path, int w, int h, QColor color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    solidImage(w, h, color).save(path, "BMP");
}

// The capture panel's settings that shape the grid: image 70 x 51, spacing 2
// and 2, default frames, captions, white, no small icon, no watcher.
inline void applyCaptureSettings(imgpanel::TCustomImgPanel &panel)
{
    panel.ViewImage().SetImageWidth(70);
    panel.ViewImage().SetImageHeight(51);
    panel.View().IconSpacing().SetX(2);
    panel.View().IconSpacing().SetY(2);
    panel.ViewImage().SmallIcon().SetIconPos(imgshare::iipNone);
    panel.ShellChangeNotification().SetNotifyTypes(0);
}

// The caption line height of the panel's font.
inline int lineHeight(const imgpanel::TCustomImgPanel &panel)
{
    const QFontMetrics metrics(panel.font());
    return metrics.height() + std::max(metrics.leading(), 0);
}

// Resizes the panel so that its client area is w x h (also before it is shown).
inline void setClientSize(imgpanel::TCustomImgPanel &panel, int w, int h)
{
    const QSize extra = panel.size() - panel.Client()->size();
    panel.resize(w + extra.width(), h + extra.height());
}

// The index of the panel's item named `name`; -1 when none is.
inline int indexOfName(const imgpanel::TCustomImgPanel &panel, const QString &name)
{
    for (int i = 0; i < panel.Items().Count(); ++i)
        if (panel.Items()[i]->DisplayName() == name)
            return i;
    return -1;
}

// Waits until the pool has nothing running and nothing queued.
inline bool waitForIdle(imgpanel::TCustomImgPanel &panel, int ms = 20000)
{
    return QTest::qWaitFor([&] { return !panel.ThumbnailWorkers().Busy(); }, ms);
}

// Holds renders on the worker thread until Release. Install it with
// panel.ThumbnailWorkers().SetLoadFunction(latch.Loader()) before any job is made.
class RenderLatch
{
public:
    imgshare::TLoadFunction Loader()
    {
        return [this](imgutils::TImgUtil &util, const QString &path, int w, int h) {
            {
                std::unique_lock lock(FMutex);
                ++FEntered;
                FCondition.notify_all();
                FCondition.wait(lock, [this] { return FOpen; });
            }
            const int result = util.LoadImage(path, w, h, 0);
            ++FLoaded;
            return result;
        };
    }
    void Release()
    {
        std::lock_guard lock(FMutex);
        FOpen = true;
        FCondition.notify_all();
    }
    int Entered()
    {
        std::lock_guard lock(FMutex);
        return FEntered;
    }
    // Waits, without running the event loop, until `count` renders have begun.
    bool WaitEntered(int count, int ms = 20000)
    {
        std::unique_lock lock(FMutex);
        return FCondition.wait_for(lock, std::chrono::milliseconds(ms),
                                   [&] { return FEntered >= count; });
    }
    int Loaded() const { return FLoaded; }
    // Closes the latch again and forgets the renders counted so far (no
    // render may be running).
    void Reset()
    {
        std::lock_guard lock(FMutex);
        FOpen = false;
        FEntered = 0;
        FLoaded = 0;
    }

private:
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FOpen = false;
    int FEntered = 0;
    std::atomic<int> FLoaded{0};
};

} // namespace testsupport
