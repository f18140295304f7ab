#pragma once
// Hostile PNG files written in code: a small picture carrying many compressed
// text chunks that each unpack to megabytes, and the measure of what reading
// one costs in memory.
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

// How far the process's peak resident memory rose above its resident memory
// before `work` ran, in bytes.
qint64 peakGrowth(const std::function<void()> &work);

} // namespace testsupport
