#pragma once
// TThumb keeps finished thumbnails in one cache file: per image file a record
// with its JPEG thumbnail, keyed by the image's path and valid as long as the
// image's last-write time is unchanged. Where the file lives is chosen by
// PathType (next to the program, in each picture folder, in the user's cache
// folder, in the temporary folder, or in Path); the layout is in ThumbFormat.h.
//
// A lazy index remembers where the records already seen lie, so a repeated lookup
// seeks straight to its record and a lookup without an index entry scans on from
// the last indexed record. Sizes read from the file are checked against the
// file before anything is allocated; a damaged record ends a scan, and the next
// write drops it. With Active on, the file stays open read/write between
// operations.
//
// Threading and ownership: the owner (the display options) creates and frees it;
// one thread at a time uses it (the panel's worker through TImgUtil, or the
// user-interface thread after the worker was stopped). It owns its open file.
#include "imgutils/CacheFile.h"
#include "imgutils/ImgTypes.h"
#include "imgutils/ThumbError.h"
#include "imgutils/ThumbFormat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace imgutils
{

// One index entry: a record already seen in the open cache file.
struct TThumbCach {
    std::int64_t Position = 0; // offset of the record's fixed part
    QByteArray Name;           // the record's name as stored
    double FileDate = 0;       // the image's last-write time stored in the record
    std::int64_t End = 0;      // where the following record starts
};

class TThumb
{
public:
    TThumb();
    ~TThumb();
    TThumb(const TThumb &) = delete;
    TThumb &operator=(const TThumb &) = delete;

    // Writer name stored in the header: at most 10 bytes of UTF-8, cut before a
    // character that would not fit whole.
    const QString &AppName() const { return FAppName; }
    void SetAppName(const QString &Value);
    // Folder of the cache file when PathType is iptFree.
    const QString &Path() const { return FPath; }
    void SetPath(const QString &Value) { FPath = Value; }
    // Name of the cache file; empty means the program file's name with ".dat".
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }
    TPathType PathType() const { return FPathType; }
    void SetPathType(TPathType Value) { FPathType = Value; }
    // Keep the cache file open between operations.
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    // Held by each loader around its use of the cache (a read with its Entry,
    // or a write), so that several worker threads can share one cache object.
    std::mutex &Lock() const { return FLock; }

    // The record last read, or the values WriteEntry stores next.
    TThumbEntry &Entry() { return FEntry; }
    const TThumbEntry &Entry() const { return FEntry; }

    // Host path of the cache file that holds ImagePath's record.
    QString CacheFileName(const QString &ImagePath) const;

    // Copies the image's JPEG data into Dest and fills Entry; false when there is
    // no valid record (a stale one is removed on the way).
    bool ReadEntry(const QString &ImagePath, QByteArray &Dest);
    // Appends a record built from Entry and Data; creates a missing cache file.
    // A file shorter than a header is written anew. A damaged file (a record
    // that does not fit the file, bytes after the last whole record, or a
    // header count that disagrees with the records) is cut back to its last
    // whole record, and the new record follows it with the count corrected.
    // Does nothing for a file that is not a cache file (wrong signature).
    // Throws std::system_error when the file cannot be opened, created or
    // written, std::length_error for a record too large for the format; the
    // records already in the file then stay as they were.
    void WriteEntry(const QString &ImagePath, const QByteArray &Data);
    // Rewrites the cache file without the image's records (matched ignoring
    // case) and without any damage at its end; true when a record was dropped.
    // A file shorter than a header holds no records. Throws EThumbError for a
    // file that is not a cache file and std::system_error when it cannot be
    // rewritten (the temporary file is flushed to disk before it replaces the
    // cache file); the cache file then stays as it was.
    bool RemoveEntry(const QString &ImagePath);
    // Drops the records of all listed images, rewriting each cache file once per
    // folder; sorts List in place (ignoring case). Throws as RemoveEntry.
    void RemoveFiles(QStringList &List);

private:
    mutable std::mutex FLock;
    enum class OpenMode { Read, ReadWrite };
    struct IndexHit {
        bool Found = false;
        bool StaleRemoved = false;
        std::int64_t Position = -1;
    };
    struct RecordHead {
        ThumbFixedPartBytes Fixed{};
        TThumbEntry Entry;
        std::int32_t NameLength = 0;
        QByteArray Name;
        std::int64_t DataPosition = 0;
        std::int64_t End = 0;
    };
    using DropTest = std::function<bool(const QByteArray &Name)>;

    static QString FolderPart(const QString &FilePath);
    static QString ChangeFileExt(const QString &FilePath, const QString &Ext);
    // Name (a record's bytes) equals the path ignoring case; Path is PathText in UTF-8.
    static bool SameNameIgnoringCase(const QByteArray &Name, const QByteArray &Path,
                                     const QString &PathText);
    [[noreturn]] static void ReadFailed(const QString &CacheName);

    bool OpenCache(const QString &ImagePath, OpenMode Mode);
    void OpenExisting(const QString &Name);
    void CreateNew(const QString &Name);
    void CloseCache();

    static bool ReadHead(CacheFile &File, std::int64_t Position, std::int64_t Size,
                         RecordHead &Head);
    bool Scan(const QString &ImagePath, const QByteArray &Path, double Date, std::int64_t Position,
              QByteArray &Dest);
    // Indexes the records after the indexed ones up to the file's end or the
    // first record that does not fit.
    void IndexToEnd();
    ThumbHeader HeaderToWrite(std::int32_t Count) const;

    bool RemoveEntries(const QStringList &List);
    int Rewrite(const QString &Name, const DropTest &Drop);
    std::vector<QByteArray> CopyRecords(CacheFile &Source, CacheFile &Temp, const DropTest &Drop,
                                        int &Kept);
    bool CopyHeader(CacheFile &Source, CacheFile &Temp, const QString &Name);
    bool FinishRewrite(CacheFile &Temp, int Kept);

    void ClearIndex();
    IndexHit FindIndexEntry(const QString &ImagePath, const QByteArray &Path, double Date);
    void AddIndexEntry(const QByteArray &Name, const TThumbEntry &Entry, std::int32_t NameLength,
                       std::int64_t Position);
    // Takes a whole record at FIndexEnd into the index.
    void IndexRecord(const RecordHead &Head, std::int64_t Position);
    const TThumbCach *FirstIndexEntry(const QByteArray &Name) const;

    QString FAppName;
    QString FPath;
    QString FFileName;
    TPathType FPathType = iptFree;
    bool FActive = false;

    std::unique_ptr<CacheFile> FStream;
    QString FHeldName;
    ThumbHeader FHeader;
    TThumbEntry FEntry;

    std::vector<TThumbCach> FIndex;
    QHash<QByteArray, std::size_t> FIndexFirst; // position in FIndex of each name's first entry
    // The records from the header on that were read one after the other and
    // fit the file: they end at FIndexEnd. Whatever lies beyond is unread or
    // damaged; the header's count is not trusted for it.
    std::int64_t FIndexEnd = ThumbHeaderSize;
    std::int32_t FIndexRecords = 0;
    QString FIndexFileName;
    FileStamp FIndexCreation;
};

} // namespace imgutils
