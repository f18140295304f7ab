#include "FileNameBytes.h"

namespace platform
{

namespace
{

constexpr char16_t EscapeBase = 0xDC00;

// Whether text[i] is an escaped byte: a low surrogate of the range that no
// high surrogate comes before (after one it is half of a character above
// U+FFFF, such as U+1F4F7 = D83D DCF7).
bool IsEscapeAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `p` (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF); 0 when it is not one.
int ValidSequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

QString FileNameText(const QByteArray &bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int length = ValidSequenceLength(p + i, n - i);
        if (length == 0) {
            text += QChar(char16_t(EscapeBase + p[i]));
            ++i;
        } else {
            text += QString::fromUtf8(reinterpret_cast<const char *>(p + i), length);
            i += length;
        }
    }
    return text;
}

QByteArray FileNameBytes(const QString &text)
{
    if (!HasEscapedBytes(text))
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() * 3);
    qsizetype run = 0; // where the text not yet written starts
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsEscapeAt(text, i))
            continue;
        bytes += QStringView(text).sliced(run, i - run).toUtf8();
        bytes += char(text[i].unicode() - EscapeBase);
        run = i + 1;
    }
    bytes += QStringView(text).sliced(run).toUtf8();
    return bytes;
}

QString FileNameShown(const QString &text)
{
    QString shown = text;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsEscapeAt(text, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

bool HasEscapedBytes(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsEscapeAt(text, i))
            return true;
    return false;
}

QByteArray FileUri(const QString &path)
{
    // RFC 3986's unreserved characters and the path's own separators and
    // sub-delimiters stay as they are; everything else is percent-encoded.
    return "file://" + FileNameBytes(path).toPercentEncoding("/!$&'()*+,=:@~");
}

std::optional<QString> PathOfFileUri(const QByteArray &uri)
{
    QByteArray rest;
    if (uri.startsWith("file:///"))
        rest = uri.mid(7);
    else if (uri.startsWith("file://localhost/"))
        rest = uri.mid(16);
    else
        return std::nullopt;
    // A query or fragment is no part of the path.
    for (const char *p = rest.constData(); *p; ++p)
        if (*p == '?' || *p == '#') {
            rest.truncate(p - rest.constData());
            break;
        }
    const QByteArray path = QByteArray::fromPercentEncoding(rest);
    if (path.contains('\0'))
        return std::nullopt;
    return FileNameText(path);
}

} // namespace platform
