#pragma once
// What tells whether a file changed since its picture was taken: its size and
// its modification time (nanoseconds). A file that cannot be read has no stamp.
// A plain value; any thread.
#include <QString>
#include <cstdint>

namespace imgshare
{

struct TFileStamp {
    std::int64_t Size = -1;
    std::int64_t Time = -1;

    bool Valid() const { return Time != -1; }
    bool operator==(const TFileStamp &) const = default;

    // The stamp of a host path now; an invalid one when it cannot be read.
    static TFileStamp Of(const QString &path);
};

} // namespace imgshare
