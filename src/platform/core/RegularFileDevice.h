#pragma once
// A regular file opened for reading as a QIODevice, the way OpenRegularFile
// opens it: never a FIFO, socket or device, and the open cannot block. Readers
// that want a QIODevice (QImageReader, a decoder reading from a device) take
// their file through this instead of a QFile of the name.
//
// Owns the descriptor and the QFile over it; one thread at a time.
#include "UniqueFd.h"

#include <QFile>
#include <QString>

namespace platform
{

class RegularFileDevice
{
public:
    explicit RegularFileDevice(const QString &path);
    RegularFileDevice(const RegularFileDevice &) = delete;
    RegularFileDevice &operator=(const RegularFileDevice &) = delete;

    // False when `path` is missing, is no regular file or cannot be read.
    bool IsOpen() const { return FFile.isOpen(); }
    QFile &Device() { return FFile; }
    // The open descriptor (invalid when the file is not open).
    int Descriptor() const { return FFd.Get(); }

private:
    TUniqueFd FFd; // outlives FFile, which does not close it
    QFile FFile;
};

} // namespace platform
