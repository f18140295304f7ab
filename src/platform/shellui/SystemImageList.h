#pragma once
// The system image lists: process-wide lists of 32 x 32 and 16 x 16 icon
// pictures addressed by one shared index. An object's index is found from what
// decides its icon (folder, drive root, an icon file's own picture, or the MIME
// type of the name), so all files of one type share one index; a new index
// gets its pictures from the platform's icon look-up. Overlay marks (1 shared,
// 2 link) are drawn over an icon on request.
// On a scaled screen an icon is drawn from a picture of the device's size
// (the list's size times the device pixel ratio), taken from the icon look-up
// the first time that size is drawn and kept per size; at ratio 1 the list's
// own pictures are drawn.
// Threading: user-interface thread only. Ownership: the two lists live for the
// whole process.
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class QPainter;

namespace platform
{

class TSystemImageList
{
public:
    static TSystemImageList &Large();
    static TSystemImageList &Small();

    // The index of the icon of a host path, added to both lists on first use;
    // -1 when no icon source exists.
    static int FileIconIndex(const QString &path);
    // The index for an absolute PIDL, as FileIconIndex of its path (flags as the
    // look-up was asked: SHGFI_SYSICONINDEX with SHGFI_PIDL).
    static int FileInfoIndex(const std::uint8_t *absolutePidl, std::uint32_t flags);

    int IconSize() const { return FSize; }
    int Count() const { return int(FPictures.size()); }
    // The picture at `index` (ARGB, transparent around the icon); null when out of range.
    QImage Picture(int index) const;
    // The picture at `index` for `ratio` device pixels per logical pixel:
    // IconSize() x ratio pixels (rounded), with that device pixel ratio, so
    // that it covers IconSize() logical pixels; Picture(index) at ratio 1.
    // When the icon's source is gone, Picture(index) scaled to that size.
    QImage Picture(int index, double ratio) const;
    // Draws icon `index` with its left-top at (x, y), in the painter's logical
    // coordinates, from the picture of the painter's device pixel ratio;
    // overlay 0 draws none, 1 the shared mark, 2 the link arrow. False when
    // the index is out of range.
    bool Draw(QPainter &painter, int index, int x, int y, int overlay = 0) const;

private:
    explicit TSystemImageList(int size) : FSize(size) {}
    static QString IconKey(const QString &path);
    QImage LoadScaled(int index, int pixels) const;

    int FSize;
    std::vector<QImage> FPictures;
    // The pictures for scaled screens, by their size in device pixels.
    mutable std::map<int, std::vector<QImage>> FScaled;
};

} // namespace platform
