/*
 * Derives a capture's file name from its time and probes the disk until one is free, creating and
 * reserving nothing.
 */
#include "TCaptureName.h"

#include "platform/drives/DriveMap.h"

#include <QFileInfo>

namespace sheet
{

QString TCaptureName::Next(const QString &folder, const QDateTime &when)
{
    const QString stem =
        folder + QStringLiteral("111111") + when.toString(QStringLiteral("yyMMddHHmmss"));
    QString name = stem + QStringLiteral(".bmp");
    // Only the test uses the mapped path; `name` keeps `folder` as given. Two digits are a
    // minimum: n = 100 gives "_100".
    for (int n = 1; QFileInfo::exists(platform::DriveMap::toHost(name)); ++n)
        name = stem + QStringLiteral("_%1.bmp").arg(n, 2, 10, QLatin1Char('0'));
    return name;
}

} // namespace sheet
