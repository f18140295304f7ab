#pragma once
// Names of capture files: "111111" and the capture's time as yyMMddHHmmss,
// then ".bmp"; a name already taken in the folder gets "_01", "_02" ... before
// the extension, so a second capture within the same second never replaces the
// first and the names sort in the order the captures were taken. Stateless.
#include <QDateTime>
#include <QString>

namespace sheet
{

class TCaptureName
{
public:
    // The first free name in `folder` (a program or host path ending in a
    // separator) for a capture taken at `when`, as `folder` + name.
    static QString Next(const QString &folder, const QDateTime &when);
};

} // namespace sheet
