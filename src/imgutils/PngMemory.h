#pragma once
// PNG pictures held in memory, with their text keys. Decoding bounds every
// side chunk (text chunks are read one at a time, only the keys asked for are
// unpacked, each to a few kilobytes at most, and only they are kept; other
// side chunks are skipped), so a file of many large or compressed text
// chunks costs neither memory nor time; pictures larger than the caller
// allows are refused before any pixel is decoded. Encoding writes every key
// as an uncompressed tEXt chunk before the pixels, the one form every reader
// of the desktop's thumbnail keys takes (some read tEXt chunks only).
//
// Plain functions; any thread.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace imgutils
{

using TPngKeys = QMap<QByteArray, QString>;
// Keys and their Latin-1 values, in the order they are written.
using TPngTexts = QList<QPair<QByteArray, QByteArray>>;

// The PNG picture in `data`, interlaced or not, as RGBA8888 (RGBX8888 when
// it has no transparency); null when it is no PNG, is damaged, or has more
// than `maxPixels` pixels. The values of the text keys named in `wanted`
// (from text chunks before and after the pixels) go to `keys` when given.
QImage DecodePng(const QByteArray &data, qint64 maxPixels, const QList<QByteArray> &wanted = {},
                 TPngKeys *keys = nullptr);

// The values of the text keys named in `wanted` that come before the
// picture's pixels (`data` may be the start of a file only); the pixels are
// not decoded. Empty for no PNG.
TPngKeys ReadPngKeys(const QByteArray &data, const QList<QByteArray> &wanted);

// `picture` as an 8-bit RGB PNG (RGBA when it has an alpha channel) with the
// keys in `text` as tEXt chunks, in their order; Latin-1 values. Empty when
// the picture is null.
QByteArray EncodePng(const QImage &picture, const TPngTexts &text);

} // namespace imgutils
