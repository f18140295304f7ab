/*
 * Opens a path with OpenRegularFile and lays a QFile over the descriptor when it is valid.
 */
#include "RegularFileDevice.h"

#include "RegularFile.h"

namespace platform
{

RegularFileDevice::RegularFileDevice(const QString &path) : FFd(OpenRegularFile(path))
{
    if (FFd.Valid())
        FFile.open(FFd.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
}

} // namespace platform
