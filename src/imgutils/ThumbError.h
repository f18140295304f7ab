#pragma once
// The error the thumbnail cache raises for a file that is not a cache file (its
// first four bytes are not the signature). A plain value; any thread.
#include <QString>

#include <stdexcept>

namespace imgutils
{

class EThumbError : public std::runtime_error
{
public:
    // `FileName` is the cache file's full path; what() holds it, a line break and
    // the text that it is not a thumbnail file.
    explicit EThumbError(const QString &FileName);

    const QString &FileName() const { return FFileName; }

private:
    QString FFileName;
};

} // namespace imgutils
