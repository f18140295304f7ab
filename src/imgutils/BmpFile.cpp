#include "BmpFile.h"

#include "platform/core/RegularFile.h"
#include "platform/graphics/BmpDecoder.h"

#include <QFile>
#include <stdexcept>

namespace imgutils
{

QImage LoadBmpFile(const QString &fileName)
{
    const platform::TUniqueFd fd = platform::OpenRegularFile(fileName);
    if (!fd.Valid())
        throw std::runtime_error("cannot open the bitmap file as a regular file: " +
                                 fileName.toStdString());
    QFile file;
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw std::runtime_error("cannot read the bitmap file: " + fileName.toStdString());
    return platform::BmpDecoder(file).Decode();
}

} // namespace imgutils
