#include "imgutils/Thumb.h"

#include "imgutils/DateTime.h"
#include "platform/core/FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace imgutils
{
namespace
{

template <typename F> struct ScopeExit {
    F Run;
    ~ScopeExit() { Run(); }
};
template <typename F> ScopeExit(F) -> ScopeExit<F>;

const QString &ProgramFile()
{
    static const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return file;
}

QString FileNamePart(const QString &filePath)
{
    return filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
}

// The extension of a file name: from its last "." on; empty when it has none.
QString ExtOf(const QString &filePath)
{
    const qsizetype dot = filePath.lastIndexOf(QLatin1Char('.'));
    return dot > filePath.lastIndexOf(QLatin1Char('/')) ? filePath.mid(dot) : QString();
}

// One trailing separator removed, then one appended.
QString WithOneSlash(QString folder)
{
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/');
}

QString UserCacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    return QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.cache");
}

// TEMP as the program has always read it, then the usual variable of this
// system, then its standard folder: an unset TEMP must not give the root.
QString TempFolder()
{
    for (const char *name : {"TEMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("/tmp");
}

double ImageDate(const QString &imagePath)
{
    const std::optional<double> age = FileAgeDateTime(imagePath);
    return age ? *age : NowDateTime();
}

std::int32_t ImageSize(const QString &imagePath)
{
    struct stat st {
    };
    if (imagePath.isEmpty() || ::stat(platform::FileNameBytes(imagePath).constData(), &st) != 0)
        return 0;
    return std::int32_t(st.st_size);
}

bool IsAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

TThumb::TThumb() = default;

TThumb::~TThumb()
{
    SetActive(false);
}

// ---- properties and names ----

void TThumb::SetAppName(const QString &Value)
{
    if (Value == FAppName)
        return;
    const QByteArray bytes = Value.toUtf8();
    if (bytes.size() <= ThumbWriterNameSize) {
        FAppName = Value;
        return;
    }
    qsizetype cut = ThumbWriterNameSize;
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) // inside a multi-byte character
        --cut;
    FAppName = QString::fromUtf8(bytes.left(cut));
}

void TThumb::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (!Value) {
        FHeldName.clear();
        FStream.reset();
    }
}

QString TThumb::FolderPart(const QString &FilePath)
{
    return FilePath.left(FilePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TThumb::ChangeFileExt(const QString &FilePath, const QString &Ext)
{
    return FilePath.left(FilePath.size() - ExtOf(FilePath).size()) + Ext;
}

QString TThumb::CacheFileName(const QString &ImagePath) const
{
    QString folder;
    switch (FPathType) {
    case iptFree:
        folder = FPath.endsWith(QLatin1Char('/')) ? FPath : FPath + QLatin1Char('/');
        break;
    case iptApp:
        folder = FolderPart(ProgramFile());
        break;
    case iptFolder:
        folder = FolderPart(ImagePath);
        break;
    case iptWin:
        folder = WithOneSlash(UserCacheFolder());
        break;
    case iptTemp:
        folder = WithOneSlash(TempFolder());
        break;
    }
    const QString dat = QStringLiteral(".dat");
    if (FFileName.isEmpty())
        return folder + ChangeFileExt(FileNamePart(ProgramFile()), dat);
    const QString name = folder + FFileName;
    return ExtOf(FFileName).isEmpty() ? ChangeFileExt(name, dat) : name;
}

bool TThumb::SameNameIgnoringCase(const QByteArray &Name, const QByteArray &Path,
                                  const QString &PathText)
{
    if (Name == Path)
        return true;
    if (IsAscii(Name) && IsAscii(Path))
        return Name.compare(Path, Qt::CaseInsensitive) == 0;
    return QString::fromUtf8(Name).compare(PathText, Qt::CaseInsensitive) == 0;
}

void TThumb::ReadFailed(const QString &CacheName)
{
    throw std::runtime_error(platform::FileNameBytes(CacheName).toStdString() +
                             ": the file ends inside a record");
}

ThumbHeader TThumb::HeaderToWrite(std::int32_t Count) const
{
    ThumbHeader header = FHeader; // the padding is carried over
    header.Version = ThumbVersion;
    header.WriterName.fill(0);
    const QByteArray name = FAppName.toUtf8();
    std::copy_n(name.constData(), std::min<qsizetype>(name.size(), ThumbWriterNameSize),
                header.WriterName.begin());
    header.Count = Count;
    return header;
}

// ---- opening ----

bool TThumb::OpenCache(const QString &ImagePath, OpenMode Mode)
{
    const QString name = CacheFileName(ImagePath);
    bool readWrite = Mode == OpenMode::ReadWrite;
    if (FActive) {
        if (FStream && name == FHeldName) {
            FStream->DiscardBuffer();
            return true;
        }
        SetActive(false);
        SetActive(true);
        readWrite = true;
    }
    try {
        FStream = CacheFile::OpenExisting(name, readWrite ? CacheFile::Mode::ReadWrite
                                                          : CacheFile::Mode::Read);
        if (FStream)
            OpenExisting(name);
        else if (Mode != OpenMode::ReadWrite)
            return false;
        else
            CreateNew(name);
    } catch (const EThumbError &) {
        FStream.reset();
        return false; // not a cache file: left alone
    } catch (const std::exception &) {
        FStream.reset();
        if (Mode == OpenMode::ReadWrite)
            throw;
        return false;
    }
    if (FActive)
        FHeldName = name;
    return true;
}

void TThumb::OpenExisting(const QString &Name)
{
    // A file shorter than a header (a first write that failed) holds no
    // records; the next write writes it anew.
    FHeader = ThumbHeader{};
    std::array<char, 4> signature{};
    const bool hasSignature = FStream->ReadAt(0, signature.data(), signature.size());
    if (hasSignature && DecodeInt32(signature.data()) != ThumbSignature)
        throw EThumbError(Name);
    ThumbHeaderBytes rest{};
    if (hasSignature && FStream->ReadAt(signature.size(), rest.data(), rest.size()))
        FHeader = DecodeHeader(rest);
    // The index belongs to one file: same name and same creation stamp (kept to
    // the nanosecond, so a file replaced by a rewrite is always told apart).
    const FileStamp created = FStream->CreationStamp();
    if (Name != FIndexFileName || created != FIndexCreation) {
        ClearIndex();
        FIndexFileName = Name;
        FIndexCreation = created;
    }
    if (FIndexEnd > FStream->Size())
        ClearIndex(); // the file was cut meanwhile
}

void TThumb::CreateNew(const QString &Name)
{
    FStream = std::make_unique<CacheFile>(Name, CacheFile::Mode::CreateNew);
    const auto signature = EncodeInt32(ThumbSignature);
    FStream->WriteAt(0, signature.data(), signature.size());
    FHeader = ThumbHeader{};
    ClearIndex();
    FIndexFileName.clear();
    FIndexCreation = {};
}

void TThumb::CloseCache()
{
    if (!FActive)
        FStream.reset();
}

// ---- reading ----

bool TThumb::ReadHead(CacheFile &File, std::int64_t Position, std::int64_t Size, RecordHead &Head)
{
    if (Position + ThumbFixedPartSize > Size ||
        !File.ReadAt(Position, Head.Fixed.data(), Head.Fixed.size()))
        return false;
    Head.Entry = DecodeFixedPart(Head.Fixed, Head.NameLength);
    const std::int64_t namePosition = Position + ThumbFixedPartSize;
    if (Head.NameLength < 0 || Head.Entry.DataSize < 0 || namePosition + Head.NameLength > Size)
        return false;
    Head.Name.resize(Head.NameLength);
    if (Head.NameLength > 0 && !File.ReadAt(namePosition, Head.Name.data(), Head.Name.size()))
        return false;
    Head.DataPosition = namePosition + Head.NameLength;
    Head.End = Head.DataPosition + Head.Entry.DataSize;
    return Head.End <= Size; // checked before the data is allocated
}

bool TThumb::ReadEntry(const QString &ImagePath, QByteArray &Dest)
{
    if (!OpenCache(ImagePath, OpenMode::Read))
        return false;
    ScopeExit close{[this] { CloseCache(); }};
    const QByteArray path = ImagePath.toUtf8();
    const double date = ImageDate(ImagePath);
    const IndexHit hit = FindIndexEntry(ImagePath, path, date);
    if (hit.StaleRemoved)
        return false;
    // Not in the index: scan on after the indexed records; when they reach the
    // file's end, the image has no record.
    return Scan(ImagePath, path, date, hit.Found ? hit.Position : FIndexEnd, Dest);
}

// Reads records from Position on until the image's record; every record passed
// that the index does not know yet is added to it.
bool TThumb::Scan(const QString &ImagePath, const QByteArray &Path, double Date,
                  std::int64_t Position, QByteArray &Dest)
{
    CacheFile &file = *FStream;
    const std::int64_t size = file.Size();
    RecordHead head;
    while (Position < size) {
        if (!ReadHead(file, Position, size, head))
            return false; // a damaged or truncated record ends the scan
        const bool indexed = Position < FIndexEnd;
        if (!indexed)
            IndexRecord(head, Position);
        if (SameNameIgnoringCase(head.Name, Path, ImagePath)) {
            if (head.Entry.FileDate != Date) {
                RemoveEntry(ImagePath);
                return false;
            }
            QByteArray data(head.Entry.DataSize, Qt::Uninitialized);
            if (!file.ReadAt(head.DataPosition, data.data(), data.size()))
                return false; // truncated data: not found, the file is left alone
            Dest = std::move(data);
            FEntry = head.Entry;
            return true;
        }
        Position = head.End;
    }
    return false;
}

void TThumb::IndexToEnd()
{
    CacheFile &file = *FStream;
    const std::int64_t size = file.Size();
    RecordHead head;
    while (FIndexEnd < size && ReadHead(file, FIndexEnd, size, head))
        IndexRecord(head, FIndexEnd);
}

// ---- writing ----

void TThumb::WriteEntry(const QString &ImagePath, const QByteArray &Data)
{
    if (!OpenCache(ImagePath, OpenMode::ReadWrite))
        return;
    ScopeExit close{[this] { CloseCache(); }};
    const QByteArray name = ImagePath.toUtf8();
    if (name.size() > INT32_MAX || Data.size() > INT32_MAX)
        throw std::length_error("thumbnail record too large");
    TThumbEntry entry = FEntry;
    entry.DataSize = std::int32_t(Data.size());
    entry.TimeWritten = NowDateTime();
    entry.FileDate = ImageDate(ImagePath);
    entry.FileSize = ImageSize(ImagePath);

    // The new record follows the last whole record. Anything after that (a
    // record cut short or not fitting the file) is damage: it is cut off, and
    // the count is set from the whole records, whatever the header said.
    IndexToEnd();
    CacheFile &file = *FStream;
    const std::int64_t oldSize = file.Size();
    const std::int64_t position = FIndexEnd;
    const bool damaged = position != oldSize || FIndexRecords != FHeader.Count;
    const ThumbHeader header = HeaderToWrite(FIndexRecords + 1);
    QByteArray record;
    record.reserve(ThumbFixedPartSize + name.size() + Data.size());
    const ThumbFixedPartBytes fixed = EncodeFixedPart(std::int32_t(name.size()), entry);
    record.append(fixed.data(), fixed.size()).append(name).append(Data);

    // The record goes first and the header after it, so a failed write can be
    // undone by cutting the file back: the file never counts a record it does
    // not hold.
    try {
        file.WriteAt(position, record.constData(), std::size_t(record.size()));
        if (damaged && !file.Truncate(position + record.size()))
            throw std::system_error(errno, std::generic_category(),
                                    "truncate " +
                                        platform::FileNameBytes(file.Path()).toStdString());
        const auto signature = EncodeInt32(ThumbSignature);
        const ThumbHeaderBytes bytes = EncodeHeader(header);
        file.WriteAt(0, signature.data(), signature.size());
        file.WriteAt(signature.size(), bytes.data(), bytes.size());
        if (!FActive)
            file.Close();
    } catch (...) {
        file.Truncate(std::min(position, oldSize));
        throw;
    }
    FHeader = header;
    RecordHead head;
    head.Entry = entry;
    head.NameLength = std::int32_t(name.size());
    head.Name = name;
    head.End = position + record.size();
    IndexRecord(head, position);
}

// ---- index ----

void TThumb::ClearIndex()
{
    FIndex.clear();
    FIndexFirst.clear();
    FIndexEnd = ThumbHeaderSize;
    FIndexRecords = 0;
}

void TThumb::IndexRecord(const RecordHead &Head, std::int64_t Position)
{
    AddIndexEntry(Head.Name, Head.Entry, Head.NameLength, Position);
    FIndexEnd = Head.End;
    ++FIndexRecords;
}

const TThumbCach *TThumb::FirstIndexEntry(const QByteArray &Name) const
{
    const auto it = FIndexFirst.constFind(Name);
    return it == FIndexFirst.cend() ? nullptr : &FIndex[*it];
}

TThumb::IndexHit TThumb::FindIndexEntry(const QString &ImagePath, const QByteArray &Path,
                                        double Date)
{
    IndexHit hit;
    if (FIndex.empty())
        return hit;
    if (const TThumbCach *entry = FirstIndexEntry(Path)) {
        if (entry->FileDate != Date) {
            RemoveEntry(ImagePath);
            hit.StaleRemoved = true;
        } else {
            hit.Found = true;
            hit.Position = entry->Position;
        }
        return hit;
    }
    return hit;
}

void TThumb::AddIndexEntry(const QByteArray &Name, const TThumbEntry &Entry,
                           std::int32_t NameLength, std::int64_t Position)
{
    if (Name.isEmpty())
        return;
    const auto first = FIndexFirst.constFind(Name);
    if (first == FIndexFirst.cend()) {
        FIndexFirst.insert(Name, FIndex.size());
    } else {
        // A name seen before (rare): look at all its entries.
        for (std::size_t i = *first; i < FIndex.size(); ++i)
            if (FIndex[i].Name == Name && FIndex[i].FileDate == Entry.FileDate)
                return;
    }
    const std::int64_t end = Position + ThumbFixedPartSize + NameLength + Entry.DataSize;
    FIndex.push_back({Position, Name, Entry.FileDate, end});
}

} // namespace imgutils
