/*
 * Looks up and writes one PNG per file and size, using a TSource as the link between the two
 * directions. Describe takes path, URI, time and size from the file; Find hands them to ReadEntry,
 * which compares them with the keys in the entry, and Store and StoreFailure write them through
 * keysOf and WriteEntry. Describe belongs before rendering: if the file changes meanwhile, the
 * entry carries the old time and is later refused as stale. Objects keep nothing but paths and
 * names set at construction.
 */
#include "SharedThumbCache.h"

#include "PngMemory.h"
#include "platform/core/FileNameBytes.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"
#include "platform/core/UniqueFd.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace imgutils
{

namespace
{

// Ascending order matters, since FolderPixels returns the first size that fits, and Find takes the
// last one as its upper bound. FolderNames is matched to it by index, so both change together.
constexpr std::array<int, 4> FolderSizes{128, 256, 512, 1024};
constexpr const char *FolderNames[] = {"normal", "large", "x-large", "xx-large"};
// Written into every entry of ours since entries are stored upright (turned
// by the picture's EXIF orientation, as the desktop's other writers store
// them). An entry whose Software key names this program but which lacks the
// key was written by an earlier version, possibly sideways: it is rendered
// again and replaced, once. (The standard leaves keys starting "X-" to
// programs of their own.)
constexpr const char *UprightKey = "X-Vostrel::Upright";

// Compares text only, so both paths must already be clean and absolute. The added slash keeps
// "/tmp" from matching "/tmpfiles/a.png"; the folder itself does not count as inside.
bool insideFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(base);
}

// Creates each missing folder of `path` with mode 0700.
bool makeFolders(const QString &path)
{
    const QByteArray encoded = platform::FileNameBytes(path);
    // Stops at each slash and at the end: "/a/b" gives "/a" at 2 and "/a/b" at 4. Starting at 1
    // skips the leading slash, which would otherwise give an empty name.
    for (qsizetype i = 1; i <= encoded.size(); ++i) {
        if (i < encoded.size() && encoded[i] != '/')
            continue;
        const QByteArray part = encoded.left(i);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported for a plain file of that name, so the last step makes sure the path
    // really is a folder.
    struct stat st {
    };
    return ::stat(encoded.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const QByteArray &data)
{
    // One write may take only part of the data, so the loop goes on from what was accepted; an
    // interrupted call is repeated.
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool sameInteger(const QString &text, std::int64_t value)
{
    // An empty or non-numeric text leaves ok false and never matches, not even the value 0.
    bool ok = false;
    const qlonglong parsed = text.trimmed().toLongLong(&ok);
    return ok && parsed == value;
}

// The keys that tie an entry to its file.
TPngTexts keysOf(const TSharedThumbCache::TSource &source)
{
    return {{"Thumb::URI", source.Uri},
            {"Thumb::MTime", QByteArray::number(qlonglong(source.MTime))},
            {"Thumb::Size", QByteArray::number(qlonglong(source.Size))}};
}

} // namespace

TSharedThumbCache::TSharedThumbCache(QString root, QString program, QString version,
                                     QStringList noStoreFolders)
    : FRoot(QDir::cleanPath(std::move(root))), FNoStore(std::move(noStoreFolders))
{
    FFailFolder = FRoot + QStringLiteral("/fail/") + program + QLatin1Char('-') + version;
    FProgram = program;
    FSoftware = program + QLatin1Char(' ') + version;
    // Cleaned like FRoot and the path in Describe, because insideFolder compares plain text:
    // "/tmp/" becomes "/tmp".
    for (QString &folder : FNoStore)
        folder = QDir::cleanPath(folder);
}

TSharedThumbCache TSharedThumbCache::ForDesktop()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QStringList temporary{QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};
    temporary.removeDuplicates();
    return TSharedThumbCache(cache + QStringLiteral("/thumbnails"), QStringLiteral("vostrel"),
                             QStringLiteral(VOSTREL_VERSION), temporary);
}

int TSharedThumbCache::FolderPixels(int w, int h)
{
    // The longer side decides: 200 x 90 gives 256, 128 x 128 gives 128, and 1025 x 10 gives 0.
    const int side = std::max(w, h);
    if (side <= 0)
        return 0;
    for (int pixels : FolderSizes) {
        if (side <= pixels)
            return pixels;
    }
    return 0;
}

QString TSharedThumbCache::FolderName(int pixels)
{
    for (std::size_t i = 0; i < FolderSizes.size(); ++i) {
        if (FolderSizes[i] == pixels)
            return QString::fromLatin1(FolderNames[i]);
    }
    return {};
}

QByteArray TSharedThumbCache::UriOf(const QString &path)
{
    return platform::FileUri(path);
}

QString TSharedThumbCache::EntryName(const QByteArray &uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

QString TSharedThumbCache::EntryPath(const QByteArray &uri, int pixels) const
{
    return FRoot + QLatin1Char('/') + FolderName(pixels) + QLatin1Char('/') + EntryName(uri);
}

QString TSharedThumbCache::FailPath(const QByteArray &uri) const
{
    return FFailFolder + QLatin1Char('/') + EntryName(uri);
}

TSharedThumbCache::TSource TSharedThumbCache::Describe(const QString &path)
{
    TSource source;
    source.Path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    source.Uri = UriOf(source.Path);
    struct stat st {
    };
    // stat follows links, so time and size are those of the target while Path and Uri keep the
    // link's name. On failure Path and Uri are set but Valid stays false, which Find, Store and
    // StoreFailure check first.
    if (::stat(platform::FileNameBytes(source.Path).constData(), &st) != 0)
        return source;
    source.MTime = std::int64_t(st.st_mtime);
    source.Size = std::int64_t(st.st_size);
    source.Valid = S_ISREG(st.st_mode);
    return source;
}

bool TSharedThumbCache::MayRead(const QString &path) const
{
    return !insideFolder(path, FRoot);
}

bool TSharedThumbCache::MayStore(const QString &path) const
{
    if (!MayRead(path))
        return false;
    for (const QString &folder : FNoStore) {
        if (insideFolder(path, folder))
            return false;
    }
    return true;
}

QImage TSharedThumbCache::ReadEntry(const QString &file, const TSource &source, int pixels,
                                    TPngKeys &keys) const
{
    // Read as every other file here is: a regular file only (a FIFO planted
    // at the entry's name would block the open, a link to a device would be
    // read for ever), of no more bytes than an entry can hold.
    const std::optional<QByteArray> data =
        platform::ReadRegularFile(file, platform::limits::MaxDocumentBytes);
    if (!data)
        return {};
    // Only the keys read here are kept, each small: an entry of many large
    // or compressed text chunks costs no more than any other.
    static const QList<QByteArray> wanted{
        "Thumb::URI",           "Thumb::MTime", "Thumb::Size", "Thumb::Image::Width",
        "Thumb::Image::Height", "Software",     UprightKey};
    QImage picture = DecodePng(*data, qint64(pixels) * pixels, wanted, &keys);
    // The limit given to DecodePng is an area, so the sides need their own check: 1024 x 64 has
    // the same area as 256 x 256 but is too wide for that folder.
    if (picture.isNull() || picture.width() > pixels || picture.height() > pixels)
        return {};
    if (keys.value("Thumb::URI").toUtf8() != source.Uri ||
        !sameInteger(keys.value("Thumb::MTime"), source.MTime))
        return {};
    // The size key is optional and checked only when present, whereas an entry without a time key
    // has already been refused above.
    const QString size = keys.value("Thumb::Size");
    if (!size.isEmpty() && !sameInteger(size, source.Size))
        return {};
    return picture;
}

TSharedThumbCache::TLookup TSharedThumbCache::Find(const TSource &source, int pixels,
                                                   QImage &picture, QSize &sourceSize) const
{
    // The picture is tried before the failure record, so a usable entry wins over a recorded
    // failure. With pixels at 0 only the failure record is consulted. The output arguments are
    // changed on a hit alone.
    if (!source.Valid || !MayRead(source.Path))
        return tlMiss;
    if (pixels > 0) {
        TPngKeys keys;
        QImage found = ReadEntry(EntryPath(source.Uri, pixels), source, pixels, keys);
        if (!found.isNull() && !EarlierOwnEntry(keys)) {
            bool okW = false, okH = false;
            const int w = keys.value("Thumb::Image::Width").toInt(&okW);
            const int h = keys.value("Thumb::Image::Height").toInt(&okH);
            sourceSize = okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
            picture = std::move(found);
            return tlHit;
        }
    }
    // A failure record is a tiny picture: any size passes.
    TPngKeys keys;
    // EarlierOwnEntry is not asked here: StoreFailure writes the Software key without UprightKey,
    // so it would reject every failure record.
    if (!ReadEntry(FailPath(source.Uri), source, FolderSizes.back(), keys).isNull())
        return tlFailed;
    return tlMiss;
}

bool TSharedThumbCache::EarlierOwnEntry(const TPngKeys &keys) const
{
    // The space after the name keeps out programs whose names merely begin with ours. Entries by
    // other programs pass without UprightKey.
    return keys.value("Software").startsWith(FProgram + QLatin1Char(' ')) &&
           keys.value(UprightKey) != QLatin1String("1");
}

bool TSharedThumbCache::WriteEntry(const QString &folder, const QString &file,
                                   const QByteArray &png) const
{
    if (png.isEmpty() || !makeFolders(folder))
        return false;
    const QString target = folder + QLatin1Char('/') + file;
    // The temporary file lies in the target's own folder because rename replaces a file atomically
    // only within one file system. mkstemp needs the six X at the end and overwrites them in this
    // buffer, so temp afterwards holds the real name.
    QByteArray temp = platform::FileNameBytes(folder + QStringLiteral("/.") + file) + ".XXXXXX";
    platform::TUniqueFd fd(::mkstemp(temp.data()));
    if (!fd.Valid())
        return false;
    const bool written = ::fchmod(fd.Get(), 0600) == 0 && writeAll(fd.Get(), png);
    // Closed before the rename and its result checked, since some file systems report a failed
    // write only at close.
    const bool closed = fd.Close();
    // The rename runs only after a complete write and close; otherwise the temporary file is
    // removed and an existing entry stays as it was.
    if (!written || !closed ||
        ::rename(temp.constData(), platform::FileNameBytes(target).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool TSharedThumbCache::Store(const TSource &source, int pixels, const QImage &picture,
                              QSize sourceSize, const QString &mimeType) const
{
    // The picture is not scaled here: the caller must keep both sides within pixels, or ReadEntry
    // will refuse the entry.
    if (!source.Valid || pixels <= 0 || picture.isNull() || !MayStore(source.Path))
        return false;
    TPngTexts keys = keysOf(source);
    if (!mimeType.isEmpty())
        keys.append({"Thumb::Mimetype", mimeType.toLatin1()});
    // Without these keys Find still reports a hit, but with an empty sourceSize.
    if (sourceSize.isValid() && !sourceSize.isEmpty()) {
        keys.append({"Thumb::Image::Width", QByteArray::number(sourceSize.width())});
        keys.append({"Thumb::Image::Height", QByteArray::number(sourceSize.height())});
    }
    keys.append({"Software", FSoftware.toLatin1()});
    keys.append({QByteArray(UprightKey), QByteArray("1")});
    return WriteEntry(FRoot + QLatin1Char('/') + FolderName(pixels), EntryName(source.Uri),
                      EncodePng(picture.convertToFormat(QImage::Format_RGB888), keys));
}

bool TSharedThumbCache::StoreFailure(const TSource &source) const
{
    if (!source.Valid || !MayStore(source.Path))
        return false;
    // The pixel carries no information; Find only needs a decodable picture with matching keys. A
    // changed modification time or size makes the record stale, so the file is tried again.
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    TPngTexts keys = keysOf(source);
    keys.append({"Software", FSoftware.toLatin1()});
    return WriteEntry(FFailFolder, EntryName(source.Uri), EncodePng(mark, keys));
}

} // namespace imgutils
