// TThumb: removing records, by rewriting the cache file through a temporary file.
#include "imgutils/Thumb.h"
#include "platform/core/FileNameBytes.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace imgutils
{
namespace
{

constexpr std::int64_t CopyChunk = 1 << 20;

// False when the source ends first.
bool CopyData(CacheFile &source, CacheFile &temp, std::int64_t position, std::int64_t length)
{
    std::vector<char> chunk(std::size_t(std::min(length, CopyChunk)));
    while (length > 0) {
        const std::size_t n = std::size_t(std::min<std::int64_t>(length, CopyChunk));
        if (!source.ReadAt(position, chunk.data(), n))
            return false;
        temp.Append(chunk.data(), n);
        position += std::int64_t(n);
        length -= std::int64_t(n);
    }
    return true;
}

// Removes the temporary file of a rewrite unless it replaced the cache file.
struct TempFileGuard {
    QString Name;
    bool Kept = false;
    ~TempFileGuard()
    {
        if (!Kept)
            ::unlink(platform::FileNameBytes(Name).constData());
    }
};

} // namespace

bool TThumb::RemoveEntry(const QString &ImagePath)
{
    const QByteArray path = ImagePath.toUtf8();
    return Rewrite(CacheFileName(ImagePath), [&](const QByteArray &name) {
               return SameNameIgnoringCase(name, path, ImagePath);
           }) > 0;
}

// The images of List share one cache file (they lie in one folder).
bool TThumb::RemoveEntries(const QStringList &List)
{
    if (List.isEmpty())
        return false;
    QSet<QString> keys;
    for (const QString &file : List)
        keys.insert(file.toCaseFolded());
    return Rewrite(CacheFileName(List.first()), [&](const QByteArray &name) {
               return keys.contains(QString::fromUtf8(name).toCaseFolded());
           }) > 0;
}

void TThumb::RemoveFiles(QStringList &List)
{
    List.sort(Qt::CaseInsensitive);
    QStringList group;
    for (const QString &file : List) {
        if (!group.isEmpty() && FolderPart(file) != FolderPart(group.last())) {
            RemoveEntries(group);
            group.clear();
        }
        group.append(file);
    }
    if (!group.isEmpty())
        RemoveEntries(group);
}

// Copies the cache file Name to its ".~tmp" file without the records Drop
// selects and without any damage after the last whole record, flushes the copy
// to disk and puts it in its place (or deletes both when no record is left).
// On any failure the cache file and the index stay as they were and the
// temporary file is removed. Returns the number of records dropped.
int TThumb::Rewrite(const QString &Name, const DropTest &Drop)
{
    const bool wasActive = FActive;
    if (wasActive)
        SetActive(false);
    else
        FStream.reset();
    struct RestoreActive {
        TThumb &Thumb;
        bool On;
        ~RestoreActive()
        {
            if (On)
                Thumb.SetActive(true);
        }
    } restoreActive{*this, wasActive};

    if (!platform::PathExists(Name))
        return 0;
    TempFileGuard temp{ChangeFileExt(Name, QStringLiteral(".~tmp"))};
    std::vector<QByteArray> dropped;
    bool empty = false;
    {
        CacheFile tempFile(temp.Name, CacheFile::Mode::Replace);
        CacheFile source(Name, CacheFile::Mode::Read);
        if (!CopyHeader(source, tempFile, Name))
            return 0; // shorter than a header: no records
        int kept = 0;
        dropped = CopyRecords(source, tempFile, Drop, kept);
        empty = FinishRewrite(tempFile, kept);
        if (!empty) {
            tempFile.Sync();
            tempFile.Close();
        }
    }
    const QByteArray target = platform::FileNameBytes(Name);
    if (empty) {
        if (::unlink(target.constData()) != 0)
            throw std::system_error(errno, std::generic_category(),
                                    "remove " + target.toStdString());
    } else {
        if (std::rename(platform::FileNameBytes(temp.Name).constData(), target.constData()) != 0)
            throw std::system_error(errno, std::generic_category(),
                                    "rename " + target.toStdString());
        temp.Kept = true;
    }
    // The index follows only now that the file was replaced: it is built
    // afresh from the new file.
    ClearIndex();
    FIndexFileName.clear();
    FIndexCreation = {};
    return int(dropped.size());
}

// False for a file shorter than a header (with the signature as far as it
// goes): it holds no records.
bool TThumb::CopyHeader(CacheFile &Source, CacheFile &Temp, const QString &Name)
{
    std::array<char, 4> signature{};
    if (!Source.ReadAt(0, signature.data(), signature.size()))
        return false;
    if (DecodeInt32(signature.data()) != ThumbSignature)
        throw EThumbError(Name);
    ThumbHeaderBytes rest{};
    if (!Source.ReadAt(signature.size(), rest.data(), rest.size()))
        return false;
    FHeader = DecodeHeader(rest);
    const ThumbHeaderBytes header = EncodeHeader(HeaderToWrite(FHeader.Count));
    Temp.Append(signature.data(), signature.size());
    Temp.Append(header.data(), header.size());
    return true;
}

// Returns the names of the records left out; Kept counts those copied. A
// record that does not fit the file ends the copy: it and anything after it
// are left out as damage.
std::vector<QByteArray> TThumb::CopyRecords(CacheFile &Source, CacheFile &Temp,
                                            const DropTest &Drop, int &Kept)
{
    std::vector<QByteArray> dropped;
    const std::int64_t size = Source.Size();
    std::int64_t position = ThumbHeaderSize;
    RecordHead head;
    while (position < size && ReadHead(Source, position, size, head)) {
        if (Drop(head.Name)) {
            dropped.push_back(head.Name);
        } else {
            ++Kept;
            Temp.Append(head.Fixed.data(), head.Fixed.size());
            Temp.Append(head.Name.constData(), std::size_t(head.Name.size()));
            if (!CopyData(Source, Temp, head.DataPosition, head.Entry.DataSize))
                ReadFailed(Source.Path());
        }
        position = head.End;
    }
    return dropped;
}

// Writes the final header with the count of the records copied; true when no
// record is left (the copy is only a header).
bool TThumb::FinishRewrite(CacheFile &Temp, int Kept)
{
    Temp.Flush();
    if (Temp.Appended() == ThumbHeaderSize)
        return true;
    FHeader.Count = Kept;
    const auto signature = EncodeInt32(ThumbSignature);
    const ThumbHeaderBytes header = EncodeHeader(HeaderToWrite(FHeader.Count));
    Temp.WriteAt(0, signature.data(), signature.size());
    Temp.WriteAt(signature.size(), header.data(), header.size());
    return false;
}

} // namespace imgutils
