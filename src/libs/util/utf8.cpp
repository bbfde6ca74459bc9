/*
 * Converts between UTF-16 text and UTF-8 bytes by hand, one code unit or surrogate pair at a time.
 * The encoder never fails, and the decoder turns each byte it cannot read into the caller's
 * replacement text.
 */
#include "utf8.h"

namespace Tomo::Util {

namespace {

bool isContinuation(uchar b)
{
    // A continuation byte has 10 as its top two bits: 0xA9 & 0xC0 gives 0x80.
    return (b & 0xC0) == 0x80;
}

} // namespace

QByteArray encodeUtf8(QStringView text)
{
    QByteArray out;
    // Three bytes is the most one code unit takes, and a pair takes four for two units, so this
    // room is always enough.
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
            // The low surrogate has already been written as part of the pair.
            ++i;
        } else {
            // Three bytes, a lone surrogate included.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

QString decodeUtf8(QByteArrayView bytes, QStringView replacement)
{
    QString out;
    // One code unit per byte covers every sequence; only a replacement longer than one character
    // can grow the string.
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype p = 0;
    while (p < n) {
        const uchar b = uchar(bytes[p]);
        if (b < 0x80) {
            out += QChar(b);
            p += 1;
            continue;
        }
        if (b >= 0xC0 && b <= 0xDF && p + 1 < n && isContinuation(uchar(bytes[p + 1]))) {
            // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            out += QChar(char16_t(((b & 0x1F) << 6) | (uchar(bytes[p + 1]) & 0x3F)));
            p += 2;
            continue;
        }
        if (b >= 0xE0 && b <= 0xEF && p + 2 < n && isContinuation(uchar(bytes[p + 1]))
            && isContinuation(uchar(bytes[p + 2]))) {
            out += QChar(
                char16_t(((b & 0x0F) << 12) | ((uchar(bytes[p + 1]) & 0x3F) << 6) | (uchar(bytes[p + 2]) & 0x3F)));
            p += 3;
            continue;
        }
        if (b >= 0xF0 && b <= 0xF4 && p + 3 < n && isContinuation(uchar(bytes[p + 1]))
            && isContinuation(uchar(bytes[p + 2])) && isContinuation(uchar(bytes[p + 3]))) {
            const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(uchar(bytes[p + 1]) & 0x3F) << 12)
                | (char32_t(uchar(bytes[p + 2]) & 0x3F) << 6) | char32_t(uchar(bytes[p + 3]) & 0x3F);
            // A lead of 0xF4 with high continuation bits can pass 0x10FFFF; such a sequence falls
            // through to the replacement.
            if (c >= 0x10000 && c <= 0x10FFFF) {
                out += QChar(QChar::highSurrogate(c));
                out += QChar(QChar::lowSurrogate(c));
                p += 4;
                continue;
            }
        }
        out += replacement;
        // Only the lead byte is skipped, so each continuation byte after it gets its own
        // replacement.
        p += 1;
    }
    return out;
}

} // namespace Tomo::Util
