/*
 * Opens a bitmap file by name as a regular-file device and returns what the decoder makes of it; a
 * failed open throws before any decoding.
 */
#include "BmpFile.h"

#include "platform/core/RegularFile.h"
#include "platform/core/RegularFileDevice.h"
#include "platform/graphics/BmpDecoder.h"

#include <QFile>
#include <stdexcept>

namespace imgutils
{

QImage LoadBmpFile(const QString &fileName)
{
    platform::RegularFileDevice file(fileName);
    if (!file.IsOpen())
        throw std::runtime_error("cannot open the bitmap file as a regular file: " +
                                 fileName.toStdString());
    return platform::BmpDecoder(file.Device()).Decode();
}

} // namespace imgutils
