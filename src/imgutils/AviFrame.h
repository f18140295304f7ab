#pragma once
// One frame of a video file (.avi) as a picture. Plain function; safe on any
// thread, one call per file: every demuxer and decoder object is made and
// released inside the call.
#include <QImage>
#include <QString>

namespace imgutils
{

// Grabs the frame at `framePos` percent (0..100) of the first video stream
// of `fileName` into `bitmap` (24-bit): frame number framePos x length div 100,
// 0 when framePos is 0; a frame number at or past the end takes the last frame.
// The frame travels as a BMP file image in memory, as a frame grabbed from a
// video always has. Returns 0, or -1 when the file is missing, is no AVI file,
// has no video stream, no usable decoder, or no frame could be decoded.
int GrabAviFrame(const QString &fileName, int framePos, QImage &bitmap);

// The complete BMP file image of a bottom-up 24-bit picture whose rows are
// `pixels` (`stride` bytes apart, top row first): file header with "BM",
// bfOffBits = 54, bfSize = row bytes x height + 54, then the 40-byte
// information header and the rows bottom-up, each padded to 4 bytes.
QByteArray MakeBmpFileImage(const uchar *pixels, int stride, int width, int height);

} // namespace imgutils
