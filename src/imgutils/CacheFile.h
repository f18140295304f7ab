#pragma once
// One open thumbnail cache file, or the temporary file of a rewrite, on a POSIX
// descriptor. Reads go through a window buffer, so a scan over many small
// records needs few system calls; appends are buffered until Flush.
// Owns its descriptor (closed by the destructor, which does not flush). Used by
// one thread at a time.
#include "platform/core/UniqueFd.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace imgutils
{

// The identity of a file's creation: its birth time where the file system records
// one, else the time its inode last changed.
struct FileStamp {
    std::int64_t Seconds = 0;
    std::int64_t Nanoseconds = 0;
    bool operator==(const FileStamp &) const = default;
};

class CacheFile
{
public:
    enum class Mode {
        Read,      // an existing file, read-only
        ReadWrite, // an existing file, read and write
        CreateNew, // a new file, read and write; fails when the file exists
        Replace,   // created anew or truncated, write only
    };

    // Throws std::system_error when the file cannot be opened.
    CacheFile(const QString &Path, Mode OpenMode);
    // The same, but nullptr for a file that does not exist (Read or ReadWrite).
    static std::unique_ptr<CacheFile> OpenExisting(const QString &Path, Mode OpenMode);
    CacheFile(const CacheFile &) = delete;
    CacheFile &operator=(const CacheFile &) = delete;

    const QString &Path() const { return FPath; }
    // The file's current size on disk (appends not yet flushed excluded).
    std::int64_t Size() const;
    FileStamp CreationStamp() const;

    // Reads exactly Length bytes at Position; false when the file ends first.
    // Throws std::system_error on an I/O error.
    bool ReadAt(std::int64_t Position, char *Buffer, std::size_t Length);
    // Forgets what was read, so the next read sees changes made meanwhile.
    void DiscardBuffer() { FWindowLen = 0; }
    // Writes all bytes at Position; throws std::system_error on failure.
    void WriteAt(std::int64_t Position, const char *Buffer, std::size_t Length);
    // Appends after everything appended before (a Replace file starts empty).
    void Append(const char *Buffer, std::size_t Length);
    void Flush();
    // Bytes appended so far, flushed or not.
    std::int64_t Appended() const;
    // Cuts the file to Length bytes; false on failure. Never throws.
    bool Truncate(std::int64_t Length) noexcept;
    // Flushes the appended bytes and waits until the file's data is on disk.
    // Throws std::system_error on failure.
    void Sync();
    // Flushes the appended bytes and closes the file, reporting an error the
    // close returns (a write the system could not complete). Throws
    // std::system_error on failure; the file is closed either way.
    void Close();

private:
    [[noreturn]] void Fail(const char *what) const;
    void Fill(std::int64_t Position, std::size_t Length);

    QString FPath;
    platform::TUniqueFd FFile;
    std::vector<char> FWindow;
    std::int64_t FWindowPos = 0;
    std::size_t FWindowLen = 0;
    std::size_t FFillSize = 0;
    std::vector<char> FPending;
    std::int64_t FAppendPos = 0;
};

} // namespace imgutils
