#pragma once
// The completion of one thumbnail job, posted by the worker thread to the
// panel. It carries everything the worker produced, by value: the item's Id,
// the result code, the job's token (which tells a current completion from a
// stale one), the picture and the kind the loader detected. Qt drops events
// posted to an object that has been destroyed.
#include "imgutils/ImgTypes.h"

#include <QEvent>
#include <QImage>
#include <cstdint>

namespace imgshare
{

class TThumbnailEvent : public QEvent
{
public:
    // The event type: the first user event number + 1, as the panel's
    // "thumbnail ready" message was the first user message + 1.
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 1);

    TThumbnailEvent(int id, int result, std::uint64_t token, QImage picture,
                    imgutils::TImageType kind)
        : QEvent(EventType), Id(id), Result(result), Token(token), Picture(std::move(picture)),
          Kind(kind)
    {
    }

    const int Id;
    // 0: Picture holds the thumbnail; -1: nothing was rendered (a kind shown by
    // its icon, or the worker was stopped); other values: the loader's failure.
    const int Result;
    const std::uint64_t Token;
    QImage Picture;
    const imgutils::TImageType Kind;
};

} // namespace imgshare
