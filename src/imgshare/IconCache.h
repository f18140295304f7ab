#pragma once
// The panel's icon picture cache: one 32 x 32 (or big-icon sized) picture per
// key "icon index/overlay", shared by every item of that key in folder mode.
// QImage data is implicitly shared, so an item holding a cached picture keeps it
// alive after the cache was emptied. User-interface thread only; owned by the panel.
#include <QImage>
#include <QString>
#include <map>

namespace imgshare
{

class TIconCache
{
public:
    // The cache key of an icon index and overlay: "12/-1".
    static QString Key(int iconIndex, int overlay);

    // The picture stored under `key`, or a null image.
    QImage Find(const QString &key) const;
    void Add(const QString &key, const QImage &picture) { FPictures[key] = picture; }
    void Clear() { FPictures.clear(); }
    int Count() const { return int(FPictures.size()); }

private:
    std::map<QString, QImage> FPictures; // sorted by key
};

} // namespace imgshare
