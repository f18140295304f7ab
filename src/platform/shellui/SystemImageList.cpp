#include "platform/shellui/SystemImageList.h"

#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/ShellIcon.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace platform
{

namespace
{

QHash<QString, int> &Indices()
{
    static QHash<QString, int> indices;
    return indices;
}

void DrawLinkArrow(QPainter &painter, int x, int y, int size)
{
    const int s = std::max(size * 3 / 8, 6);
    const QRectF box(x, y + size - s, s, s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath arrow;
    arrow.moveTo(box.left() + s * 0.25, box.bottom() - s * 0.2);
    arrow.quadTo(box.left() + s * 0.3, box.top() + s * 0.35, box.right() - s * 0.25,
                 box.top() + s * 0.3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 160), std::max(1.0, s / 6.0)));
    painter.drawPath(arrow);
    painter.drawLine(QPointF(box.right() - s * 0.25, box.top() + s * 0.3),
                     QPointF(box.right() - s * 0.45, box.top() + s * 0.15));
    painter.drawLine(QPointF(box.right() - s * 0.25, box.top() + s * 0.3),
                     QPointF(box.right() - s * 0.4, box.top() + s * 0.5));
    painter.restore();
}

void DrawSharedMark(QPainter &painter, int x, int y, int size)
{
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
    if (info.isRoot())
        return QStringLiteral(":drive");
    if (info.isDir())
        return QStringLiteral(":folder");
    const QString ext = info.suffix().toLower();
    if (info.isFile() && (ext == u"ico" || ext == u"cur"))
        return QStringLiteral("file:") + info.absoluteFilePath(); // its own picture
    static const QMimeDatabase db;
    return QStringLiteral("mime:") + db.mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
}

int TSystemImageList::FileIconIndex(const QString &path)
{
    const QString key = IconKey(path);
    const auto known = Indices().constFind(key);
    if (known != Indices().cend())
        return *known;
    const QImage large = LoadIcon(path, 0, LargeIconSize);
    if (large.isNull())
        return -1;
    QImage small = LoadIcon(path, 0, SmallIconSize);
    if (small.isNull())
        small = large.scaled(SmallIconSize, SmallIconSize, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    const int index = Large().Count();
    Large().FPictures.push_back(large);
    Small().FPictures.push_back(small);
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

bool TSystemImageList::Draw(QPainter &painter, int index, int x, int y, int overlay) const
{
    if (index < 0 || index >= Count())
        return false;
    painter.drawImage(x, y, FPictures[std::size_t(index)]);
    if (overlay == 1)
        DrawSharedMark(painter, x, y, FSize);
    else if (overlay == 2)
        DrawLinkArrow(painter, x, y, FSize);
    return true;
}

} // namespace platform
