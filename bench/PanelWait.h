#pragma once
// Waiting for the image panel in the panel benchmarks.
#include "imgpanel/ImgPanel.h"
#include "imgshare/PanelItems.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace panelbench
{

// Runs the event loop (without the sleeps of a polling wait, which would stall
// the pool between two jobs) until `done` holds or `ms` pass.
template <class Predicate> bool RunUntil(Predicate done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(0);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Whether every visible cell holds its thumbnail.
inline bool VisibleDone(imgpanel::TImgPanel &panel)
{
    const int first = std::max(panel.TopIndex(), 0);
    const int last = std::min(first + panel.VisibleCount(), panel.Items().Count());
    for (int i = first; i < last; ++i) {
        if (!panel.Items()[i]->ThumbnailDone())
            return false;
    }
    return panel.Items().Count() > 0;
}

} // namespace panelbench
