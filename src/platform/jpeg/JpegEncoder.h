#pragma once
// Baseline colour JPEG encoder on libjpeg(-turbo).
//
// encode() turns a QImage into the bytes of a baseline (sequential, Huffman)
// JPEG at the encoder's quality; save() writes them to a file through a
// temporary file in the same folder that is renamed over the target only
// after everything was written, so a failure never leaves a truncated file
// and a symbolic link at the target is replaced, never written through.
// 24- and 32-bit images in the common byte orders are handed to libjpeg as they
// are; other formats are converted to RGB888 first. Alpha is ignored.
//
// Failures throw: JpegError (libjpeg's message) for an encoding error,
// std::bad_alloc when memory runs out, std::runtime_error for a file that
// cannot be written. A plain value object:
// any thread, no shared state.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform
{

class JpegEncoder
{
public:
    explicit JpegEncoder(int quality = 75) : FQuality(quality) {}

    // 1 (smallest) to 100 (best); values outside are clamped by libjpeg.
    int Quality() const { return FQuality; }
    void SetQuality(int quality) { FQuality = quality; }

    // A comment (COM segment) written right after the header; empty: none.
    const QByteArray &Comment() const { return FComment; }
    void SetComment(const QByteArray &comment) { FComment = comment; }

    // The JPEG file image of `image`. An empty (null) image is an error.
    QByteArray encode(const QImage &image) const;

    // Encodes `image` and replaces the file at the host path `path` with it.
    void save(const QImage &image, const QString &path) const;

private:
    int FQuality;
    QByteArray FComment;
};

} // namespace platform
