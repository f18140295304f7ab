/*
 * Builds the text keys and looks pictures up with find, because operator[] would insert an entry
 * for a miss.
 */
#include "imgshare/IconCache.h"

namespace imgshare
{

QString TIconCache::Key(int iconIndex, int overlay)
{
    return QString::number(iconIndex) + u'/' + QString::number(overlay);
}

QImage TIconCache::Find(const QString &key) const
{
    const auto it = FPictures.find(key);
    return it == FPictures.end() ? QImage() : it->second;
}

} // namespace imgshare
