// Feeds arbitrary bytes to the PNG reader of pictures held in memory: the
// shared cache's entries as they are read back (with their text keys), the
// desktop thumbnailers' output and the pictures of HTML mail. The first input
// byte picks the largest side allowed (the cache's four sizes) and whether
// the keys are asked for; the rest is the file. Any crash, sanitizer report,
// hang or huge allocation is a finding; a null picture is fine.
#include "imgutils/PngMemory.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QList<QByteArray> wanted{"Thumb::URI",           "Thumb::MTime",
                                          "Thumb::Size",          "Thumb::Image::Width",
                                          "Thumb::Image::Height", "Software"};
    const int pick = data[0];
    const qint64 side = qint64(128) << (pick % 4);
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (pick & 4) {
        imgutils::TPngKeys keys;
        imgutils::DecodePng(file, side * side, wanted, &keys);
        imgutils::ReadPngKeys(file, wanted);
    } else {
        imgutils::DecodePng(file, side * side);
    }
    return 0;
}
