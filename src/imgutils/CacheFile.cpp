/*
 * Wraps a file descriptor with buffered positional reads and buffered appends. Small reads are
 * served from a window that Fill loads, while large ones go straight to the caller's buffer.
 * Appended bytes gather in memory until Flush writes them at the append position, and ReadAt
 * doesn't see them before that. System call failures throw std::system_error, except in Truncate,
 * which reports them by its result.
 */
#include "imgutils/CacheFile.h"

#include "platform/core/FileNameBytes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace imgutils
{
namespace
{

constexpr std::size_t WindowSize = 64 * 1024;
constexpr std::size_t FirstFillSize = 4 * 1024;
constexpr std::size_t PendingLimit = 256 * 1024;

int Flags(CacheFile::Mode mode)
{
    switch (mode) {
    case CacheFile::Mode::Read:
        return O_RDONLY;
    case CacheFile::Mode::ReadWrite:
        return O_RDWR;
    case CacheFile::Mode::CreateNew:
        // O_EXCL makes the open fail when the file already exists, so an existing file is never
        // taken over.
        return O_RDWR | O_CREAT | O_EXCL;
    case CacheFile::Mode::Replace:
        return O_WRONLY | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

} // namespace

CacheFile::CacheFile(const QString &Path, Mode OpenMode)
    : FPath(Path),
      FFile(::open(platform::FileNameBytes(Path).constData(), Flags(OpenMode) | O_CLOEXEC, 0666))
{
    if (!FFile.Valid())
        Fail("open");
}

std::unique_ptr<CacheFile> CacheFile::OpenExisting(const QString &Path, Mode OpenMode)
{
    try {
        return std::make_unique<CacheFile>(Path, OpenMode);
    } catch (const std::system_error &e) {
        // Only a missing file becomes null; other failures, such as denied access, still reach the
        // caller.
        if (e.code() == std::errc::no_such_file_or_directory)
            return nullptr;
        throw;
    }
}

void CacheFile::Fail(const char *what) const
{
    // Takes the error from errno, so it must be called straight after the failed call, with
    // nothing between that could change errno.
    throw std::system_error(errno, std::generic_category(),
                            std::string(what) + " " + platform::FileNameBytes(FPath).toStdString());
}

std::int64_t CacheFile::Size() const
{
    struct stat st {
    };
    if (::fstat(FFile.Get(), &st) != 0)
        Fail("stat");
    return st.st_size;
}

FileStamp CacheFile::CreationStamp() const
{
    struct statx st {
    };
    if (::statx(FFile.Get(), "", AT_EMPTY_PATH, STATX_BTIME | STATX_CTIME, &st) != 0)
        Fail("statx");
    // Not every file system records a birth time; the returned mask tells, and the status change
    // time stands in when it is absent.
    const statx_timestamp &t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime;
    return {t.tv_sec, t.tv_nsec};
}

// Reads ahead from Position. A lookup reads little, a scan moves forward through
// the file: the amount read grows while fills follow each other closely and
// starts small again after a jump.
void CacheFile::Fill(std::int64_t Position, std::size_t Length)
{
    // A fill counts as onward up to one fill size past the window's end: after 4 KB read at 0, a
    // position up to 8 KB doubles the next fill to 8 KB, and so on up to 64 KB. Going backwards
    // resets it to 4 KB.
    const bool onward = FWindowLen > 0 && Position >= FWindowPos &&
                        Position <= FWindowPos + std::int64_t(FWindowLen + FFillSize);
    FFillSize = onward ? std::min(2 * FFillSize, WindowSize) : FirstFillSize;
    const std::size_t want = std::max(FFillSize, Length);
    if (FWindow.size() < want)
        FWindow.resize(want);
    FWindowPos = Position;
    // Emptied before reading, so that a read error leaves no window claiming bytes that were not
    // loaded.
    FWindowLen = 0;
    while (FWindowLen < want) {
        const ssize_t n = ::pread(FFile.Get(), FWindow.data() + FWindowLen, want - FWindowLen,
                                  Position + std::int64_t(FWindowLen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("read");
        // End of file: the window stays shorter than asked for, and ReadAt finds this out from its
        // length.
        if (n == 0)
            break;
        FWindowLen += std::size_t(n);
    }
}

bool CacheFile::ReadAt(std::int64_t Position, char *Buffer, std::size_t Length)
{
    if (Position < 0)
        return false;
    const bool inside = Position >= FWindowPos &&
                        Position + std::int64_t(Length) <= FWindowPos + std::int64_t(FWindowLen);
    if (!inside && Length <= WindowSize)
        Fill(Position, Length);
    if (Length <= WindowSize) {
        // Still outside after a fill means the file ends before the range does; nothing is copied
        // then.
        if (Position + std::int64_t(Length) > FWindowPos + std::int64_t(FWindowLen))
            return false;
        std::memcpy(Buffer, FWindow.data() + (Position - FWindowPos), Length);
        return true;
    }
    // Longer reads bypass the window and leave it as it was. When the file ends early, the buffer
    // may already be partly filled although the result is false.
    std::size_t done = 0;
    while (done < Length) {
        const ssize_t n =
            ::pread(FFile.Get(), Buffer + done, Length - done, Position + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("read");
        if (n == 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

void CacheFile::WriteAt(std::int64_t Position, const char *Buffer, std::size_t Length)
{
    DiscardBuffer(); // what was read may be stale now
    std::size_t done = 0;
    while (done < Length) {
        const ssize_t n =
            ::pwrite(FFile.Get(), Buffer + done, Length - done, Position + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("write");
        // pwrite may take fewer bytes than offered, so the loop goes on behind those written.
        done += std::size_t(n);
    }
}

void CacheFile::Append(const char *Buffer, std::size_t Length)
{
    FPending.insert(FPending.end(), Buffer, Buffer + Length);
    if (FPending.size() >= PendingLimit)
        Flush();
}

void CacheFile::Flush()
{
    // The position and the pending bytes change only after the whole write succeeded; if it
    // throws, another Flush writes the same bytes to the same place.
    WriteAt(FAppendPos, FPending.data(), FPending.size());
    FAppendPos += std::int64_t(FPending.size());
    FPending.clear();
}

std::int64_t CacheFile::Appended() const
{
    // Counts the pending bytes too, so it is the position the next appended byte will get.
    return FAppendPos + std::int64_t(FPending.size());
}

bool CacheFile::Truncate(std::int64_t Length) noexcept
{
    DiscardBuffer();
    return ::ftruncate(FFile.Get(), Length) == 0;
}

void CacheFile::Sync()
{
    // Pending bytes must reach the file first, as fsync covers only what was written to the
    // descriptor.
    Flush();
    if (::fsync(FFile.Get()) != 0)
        Fail("sync");
}

void CacheFile::Close()
{
    // If this flush throws, the descriptor is not closed here and the bytes stay pending.
    Flush();
    if (!FFile.Close())
        Fail("close");
}

} // namespace imgutils
