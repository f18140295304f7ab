#pragma once
// PNG files written in code by libpng: a small picture carrying many
// compressed text chunks that each unpack to megabytes (hostile), one with
// the large side chunks of photo editors' exports (benign), and the measure of
// what reading one costs in memory.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <functional>

namespace testsupport
{

// A 64 x 48 PNG (Adam7-interlaced or not) whose `keys` come first as tEXt
// chunks, followed by `chunks` zTXt chunks that each unpack to `unpacked`
// bytes, all before the pixels.
QByteArray pngTextBomb(bool interlaced, int chunks, int unpacked,
                       const QList<QPair<QByteArray, QByteArray>> &keys = {});

// A text key as png_text holds it: `compression` is one of libpng's
// PNG_TEXT_COMPRESSION_NONE (tEXt), PNG_TEXT_COMPRESSION_zTXt (zTXt),
// PNG_ITXT_COMPRESSION_NONE or PNG_ITXT_COMPRESSION_zTXt (iTXt, UTF-8).
struct TPngTextKey {
    QByteArray key, value;
    int compression;
};

// A 64 x 48 PNG (the same pixels as pngTextBomb's) with an ICC colour profile
// of `profileBytes` (incompressible, so its chunk is about that long), an
// XMP block of `xmpBytes` as an iTXt chunk and the `keys`, all before the
// pixels, written as libpng writes them for an image editor.
QByteArray pngWithSideChunks(int profileBytes, int xmpBytes, const QList<TPngTextKey> &keys);

// How far the process's peak resident memory rose above its resident memory
// before `work` ran, in bytes.
qint64 peakGrowth(const std::function<void()> &work);

} // namespace testsupport
