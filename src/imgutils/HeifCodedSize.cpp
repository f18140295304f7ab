#include "HeifCodedSize.h"

#include <QByteArray>
#include <algorithm>

namespace imgutils
{

namespace
{

// Sides beyond this are reported as this: still far past any limit, and
// their product stays well inside 64 bits.
constexpr quint64 LargestSide = 1u << 24;

// Reads bit fields, most significant bit first; past the end it reads zeros
// and remembers that it failed.
class BitReader
{
public:
    explicit BitReader(QByteArrayView bytes) : FBytes(bytes) {}

    bool Failed() const { return FFailed; }

    quint64 Bits(int count)
    {
        quint64 value = 0;
        for (int i = 0; i < count; ++i) {
            if (FAt >= quint64(FBytes.size()) * 8) {
                FFailed = true;
                return 0;
            }
            value = value << 1 | ((quint8(FBytes[qsizetype(FAt / 8)]) >> (7 - FAt % 8)) & 1);
            ++FAt;
        }
        return value;
    }
    bool Flag() { return Bits(1) != 0; }
    void Skip(int count) { Bits(count); }

    // An Exp-Golomb number (HEVC's ue(v)).
    quint64 Golomb() { return Counted(true); }
    // AV1's uvlc(): the same code, up to 32 leading zeros.
    quint64 Uvlc() { return Counted(false); }

private:
    quint64 Counted(bool golomb)
    {
        int zeros = 0;
        while (!Flag()) {
            if (FFailed)
                return 0;
            if (++zeros >= 32 && golomb) {
                FFailed = true;
                return 0;
            }
        }
        if (zeros >= 32)
            return (quint64(1) << 32) - 1;
        return (quint64(1) << zeros) - 1 + Bits(zeros);
    }

    QByteArrayView FBytes;
    quint64 FAt = 0;
    bool FFailed = false;
};

QSize bounded(quint64 width, quint64 height)
{
    if (width == 0 || height == 0)
        return {};
    return {int(std::min(width, LargestSide)), int(std::min(height, LargestSide))};
}

// The NAL unit's payload with the emulation prevention bytes taken out.
QByteArray unescaped(QByteArrayView nal)
{
    QByteArray out;
    out.reserve(nal.size());
    int zeros = 0;
    for (char c : nal) {
        if (zeros >= 2 && quint8(c) == 3) {
            zeros = 0;
            continue;
        }
        out.append(c);
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

// The frame size of an HEVC sequence parameter set; empty for any other NAL
// unit or an unreadable one.
QSize spsSize(QByteArrayView nal)
{
    constexpr int SpsType = 33;
    constexpr int ProfileBits = 88;
    if (nal.size() < 3 || (quint8(nal[0]) >> 1 & 0x3f) != SpsType)
        return {};
    const QByteArray payload = unescaped(nal.sliced(2));
    BitReader bits(payload);
    bits.Skip(4); // video parameter set id
    const int subLayers = int(bits.Bits(3));
    bits.Skip(1);
    bits.Skip(ProfileBits + 8); // general profile and level
    bool profile[8] = {};
    bool level[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profile[i] = bits.Flag();
        level[i] = bits.Flag();
    }
    if (subLayers > 0)
        bits.Skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.Skip((profile[i] ? ProfileBits : 0) + (level[i] ? 8 : 0));
    bits.Golomb(); // sequence parameter set id
    if (bits.Golomb() == 3)
        bits.Skip(1); // separate colour planes
    const quint64 width = bits.Golomb();
    const quint64 height = bits.Golomb();
    return bits.Failed() ? QSize() : bounded(width, height);
}

// The frame size limit of an AV1 sequence header OBU's payload.
QSize sequenceHeaderSize(QByteArrayView payload)
{
    BitReader bits(payload);
    bits.Skip(3); // profile
    bits.Skip(1); // still picture
    if (bits.Flag()) {
        bits.Skip(5); // reduced still picture header: the level only
    } else {
        // The decoder model can only be present with timing info: its flag
        // is part of that branch, absent (and false) without it.
        bool decoderModel = false;
        int delayBits = 0;
        if (bits.Flag()) { // timing info
            bits.Skip(64);
            if (bits.Flag())
                bits.Uvlc();
            decoderModel = bits.Flag();
            if (decoderModel) {
                delayBits = int(bits.Bits(5)) + 1;
                bits.Skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.Flag();
        const int points = int(bits.Bits(5)) + 1;
        for (int i = 0; i < points && !bits.Failed(); ++i) {
            bits.Skip(12);
            if (bits.Bits(5) > 7)
                bits.Skip(1); // tier
            if (decoderModel && bits.Flag())
                bits.Skip(2 * delayBits + 1);
            if (displayDelay && bits.Flag())
                bits.Skip(4);
        }
    }
    const int widthBits = int(bits.Bits(4)) + 1;
    const int heightBits = int(bits.Bits(4)) + 1;
    const quint64 width = bits.Bits(widthBits) + 1;
    const quint64 height = bits.Bits(heightBits) + 1;
    return bits.Failed() ? QSize() : bounded(width, height);
}

// Widens `largest` by the sequence headers among the OBUs of `bytes`. An OBU
// cut short by the end is read as far as it goes.
void scanObus(QByteArrayView bytes, QSize &largest)
{
    constexpr int SequenceHeader = 1;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const auto header = quint8(bytes[at++]);
        if (header & 4)
            ++at; // extension header
        quint64 size = 0;
        if (header & 2) {
            for (int i = 0;; ++i) {
                if (at >= bytes.size() || i == 8)
                    return;
                const auto byte = quint8(bytes[at++]);
                size |= quint64(byte & 0x7f) << (7 * i);
                if (!(byte & 0x80))
                    break;
            }
        } else {
            size = quint64(std::max<qsizetype>(bytes.size() - at, 0));
        }
        if (at >= bytes.size())
            return;
        const auto length = qsizetype(std::min(size, quint64(bytes.size() - at)));
        if ((header >> 3 & 15) == SequenceHeader)
            largest = largest.expandedTo(sequenceHeaderSize(bytes.sliced(at, length)));
        at += length;
    }
}

} // namespace

QSize HevcCodedSize(QByteArrayView config, QByteArrayView data)
{
    constexpr int ConfigHeaderBytes = 22;
    QSize largest;
    // The configuration's arrays of parameter sets: a type byte, a count,
    // then each unit after a 2-byte length.
    qsizetype at = ConfigHeaderBytes + 1;
    const int arrays = config.size() > ConfigHeaderBytes ? quint8(config[ConfigHeaderBytes]) : 0;
    for (int a = 0; a < arrays && at + 3 <= config.size(); ++a) {
        const int units = quint8(config[at + 1]) << 8 | quint8(config[at + 2]);
        at += 3;
        for (int u = 0; u < units && at + 2 <= config.size(); ++u) {
            const qsizetype length = quint8(config[at]) << 8 | quint8(config[at + 1]);
            at += 2;
            const qsizetype taken = std::min(length, config.size() - at);
            largest = largest.expandedTo(spsSize(config.sliced(at, taken)));
            at += taken;
        }
    }
    // The item's own units: its stream may carry parameter sets too, and the
    // decoder takes the last one it sees.
    for (qsizetype pos = 0; pos + 4 <= data.size();) {
        const quint64 length = quint64(quint8(data[pos])) << 24 | quint8(data[pos + 1]) << 16 |
                               quint8(data[pos + 2]) << 8 | quint8(data[pos + 3]);
        pos += 4;
        const auto taken = qsizetype(std::min(length, quint64(data.size() - pos)));
        largest = largest.expandedTo(spsSize(data.sliced(pos, taken)));
        pos += taken;
    }
    return largest;
}

QSize Av1CodedSize(QByteArrayView config, QByteArrayView data)
{
    constexpr int ConfigHeaderBytes = 4;
    QSize largest;
    if (config.size() > ConfigHeaderBytes)
        scanObus(config.sliced(ConfigHeaderBytes), largest);
    scanObus(data, largest);
    return largest;
}

} // namespace imgutils
