#pragma once
// TImage: a picture control. It shows one picture, either stretched over the
// whole control or drawn at its own size from the top-left corner and clipped
// to the control. A picture loaded from a file keeps that file's bytes, so
// SaveToFile writes them back unchanged (a JPEG stays the same JPEG). JPEG
// files are decoded by JpegDecoder, other formats by Qt's image reader.
// Double-clicking the control emits DblClick. A QWidget owned by its parent;
// user-interface thread only.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace platform
{

class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    // Stretched: the picture fills the control. Otherwise it is drawn at its own size.
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);

    // Auto-sized: the control takes the size of each picture it is given.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    const QImage &Picture() const { return FPicture; }
    bool HasPicture() const { return !FPicture.isNull(); }

    // Bytes of the file the picture was loaded from; empty for a picture set in code.
    const QByteArray &PictureData() const { return FPictureData; }

    // Shows `picture` (a null image clears the control).
    void SetPicture(const QImage &picture);
    void ClearPicture() { SetPicture(QImage()); }

    // Loads a host file, choosing the decoder by its extension (.bmp, .jpg, .jpeg)
    // or by its content for other names. Throws std::runtime_error with a
    // readable text when the file cannot be opened or decoded; the control then
    // keeps its previous picture.
    void LoadFromFile(const QString &hostPath);

    // Reads and decodes a host file without showing it: the decoder named by
    // `format` ("bmp", "jpeg"), or by the file's extension when `format` is
    // empty. Stores the file's bytes in `bytes`. Throws std::runtime_error as
    // LoadFromFile does.
    static QImage ReadPicture(const QString &hostPath, QByteArray &bytes,
                              const QByteArray &format = {});

    // Writes the picture to a host file: the bytes it was loaded from, or a BMP
    // file for a picture set in code. Returns false and writes nothing when the
    // control holds no picture; throws std::runtime_error when writing fails.
    bool SaveToFile(const QString &hostPath) const;

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void adoptPicture(QImage picture, QByteArray data);

    QImage FPicture;
    QByteArray FPictureData;
    bool FStretch = false;
    bool FAutoSize = false;
};

} // namespace platform
