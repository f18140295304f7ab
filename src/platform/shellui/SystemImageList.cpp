/*
 * Maps a path to an index shared by both lists and paints the picture at that index. FileIconIndex
 * turns the path into a key, and only an unknown key loads pictures; it then appends one entry to
 * Large, Small and Sources, so position i means the same icon in all three. Draw gets its picture
 * through Picture with the painter's ratio, and Picture turns to LoadScaled for a size it has not
 * kept yet, which goes back to the path in Sources. Nothing here removes an entry, so an index
 * stays valid once given.
 */
#include "platform/shellui/SystemImageList.h"

#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/ShellIcon.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace platform
{

namespace
{

QHash<QString, int> &Indices()
{
    static QHash<QString, int> indices;
    return indices;
}

// What an index's pictures were taken from: the key that decides the icon and
// the path first seen with it, which the pictures of other sizes are taken from.
struct TIconSource {
    QString Key;
    QString Path;
};

// Runs parallel to FPictures of both lists: entry i tells where the pictures at index i came from.
std::vector<TIconSource> &Sources()
{
    static std::vector<TIconSource> sources;
    return sources;
}

// Whether the icon of `source` can still be looked up at another size: a type's
// icon goes by the name alone, a folder's, a drive's or an icon file's own
// picture needs the object to be there as it was.
bool CanLookUp(const TIconSource &source)
{
    if (source.Key.startsWith(u"mime:"))
        return true;
    const QFileInfo info(source.Path);
    if (source.Key.startsWith(u"file:"))
        return info.isFile();
    // The keys left are ":folder" and ":drive". A folder since replaced by a file fails here, so
    // its old picture is enlarged instead of the file's icon being loaded.
    return info.isDir();
}

void DrawLinkArrow(QPainter &painter, int x, int y, int size)
{
    // Size 32 gives a box of 12 and size 16 one of 6, placed in the icon's lower left corner.
    const int s = std::max(size * 3 / 8, 6);
    const QRectF box(x, y + size - s, s, s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // The half-unit inset keeps the outline, one unit wide, inside the box.
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath arrow;
    arrow.moveTo(box.left() + s * 0.25, box.bottom() - s * 0.2);
    arrow.quadTo(box.left() + s * 0.3, box.top() + s * 0.35, box.right() - s * 0.25,
                 box.top() + s * 0.3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 160), std::max(1.0, s / 6.0)));
    painter.drawPath(arrow);
    // This stroke and the next start at the curve's end and form the arrowhead.
    painter.drawLine(QPointF(box.right() - s * 0.25, box.top() + s * 0.3),
                     QPointF(box.right() - s * 0.45, box.top() + s * 0.15));
    painter.drawLine(QPointF(box.right() - s * 0.25, box.top() + s * 0.3),
                     QPointF(box.right() - s * 0.4, box.top() + s * 0.5));
    painter.restore();
}

void DrawSharedMark(QPainter &painter, int x, int y, int size)
{
    // Size 32 gives a circle of 10, size 16 one of 5.
    const int s = std::max(size / 3, 5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0, 128, 192));
    painter.drawEllipse(QRectF(x + 0.5, y + size - s - 0.5, s, s));
    painter.restore();
}

} // namespace

TSystemImageList &TSystemImageList::Large()
{
    static TSystemImageList list(LargeIconSize);
    return list;
}

TSystemImageList &TSystemImageList::Small()
{
    static TSystemImageList list(SmallIconSize);
    return list;
}

QString TSystemImageList::IconKey(const QString &path)
{
    const QFileInfo info(path);
    // Asked before isDir, as a root is a directory too and would get the folder key.
    if (info.isRoot())
        return QStringLiteral(":drive");
    if (info.isDir())
        return QStringLiteral(":folder");
    const QString ext = info.suffix().toLower();
    if (info.isFile() && (ext == u"ico" || ext == u"cur"))
        return QStringLiteral("file:") + info.absoluteFilePath(); // its own picture
    static const QMimeDatabase db;
    // MatchExtension goes by the name without reading the content, so a.txt and b.txt share one
    // key and one index.
    return QStringLiteral("mime:") + db.mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
}

int TSystemImageList::FileIconIndex(const QString &path)
{
    const QString key = IconKey(path);
    const auto known = Indices().constFind(key);
    if (known != Indices().cend())
        return *known;
    const QImage large = LoadIcon(path, 0, LargeIconSize);
    // Nothing is recorded on failure, so the next call for this key tries the look-up again.
    if (large.isNull())
        return -1;
    QImage small = LoadIcon(path, 0, SmallIconSize);
    // Small must get a picture whenever Large does, or the shared index would drift apart.
    if (small.isNull())
        small = large.scaled(SmallIconSize, SmallIconSize, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    // The count before the appends is the new entry's position; with 5 pictures held, the new
    // index is 5.
    const int index = Large().Count();
    Large().FPictures.push_back(large);
    Small().FPictures.push_back(small);
    // The absolute path keeps later look-ups independent of the current directory.
    Sources().push_back({key, QFileInfo(path).absoluteFilePath()});
    Indices().insert(key, index);
    return index;
}

int TSystemImageList::FileInfoIndex(const std::uint8_t *absolutePidl, std::uint32_t flags)
{
    if (!absolutePidl || !(flags & SHGFI_SYSICONINDEX))
        return -1;
    const auto path = TShellFolder::Desktop()->GetDisplayNameOf(absolutePidl, SHGDN_FORPARSING);
    return path ? FileIconIndex(*path) : -1;
}

QImage TSystemImageList::Picture(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FPictures[std::size_t(index)];
}

QImage TSystemImageList::Picture(int index, double ratio) const
{
    // Size 16 at ratio 1.25 gives 20 pixels, size 32 at 1.5 gives 48.
    const int pixels = int(std::lround(FSize * ratio));
    if (index < 0 || index >= Count() || pixels == FSize || pixels <= 0)
        return Picture(index);
    std::vector<QImage> &pictures = FScaled[pixels];
    // Icons may have been added since this size was last drawn; the new slots are null images
    // until they are asked for.
    if (pictures.size() < FPictures.size())
        pictures.resize(FPictures.size());
    QImage &picture = pictures[std::size_t(index)];
    if (picture.isNull())
        picture = LoadScaled(index, pixels);
    // Set on each call, because two ratios can share one kept picture: 16 at 1.25 and at 1.26 both
    // round to 20 pixels.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// The index must be in range; Picture checks it before calling.
QImage TSystemImageList::LoadScaled(int index, int pixels) const
{
    const TIconSource &source = Sources()[std::size_t(index)];
    if (CanLookUp(source)) {
        QImage loaded = LoadIcon(source.Path, 0, pixels);
        if (!loaded.isNull())
            return loaded;
    }
    // The object is gone (or has no icon any more): the list's own picture,
    // enlarged, still shows the icon it had.
    return FPictures[std::size_t(index)].scaled(pixels, pixels, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
}

bool TSystemImageList::Draw(QPainter &painter, int index, int x, int y, int overlay) const
{
    if (index < 0 || index >= Count())
        return false;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(QPointF(x, y), Picture(index, ratio));
    // The marks are drawn in logical units from FSize, so the painter scales them along with the
    // icon. Other overlay values draw no mark.
    if (overlay == 1)
        DrawSharedMark(painter, x, y, FSize);
    else if (overlay == 2)
        DrawLinkArrow(painter, x, y, FSize);
    return true;
}

} // namespace platform
