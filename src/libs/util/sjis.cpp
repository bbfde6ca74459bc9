/*
 * Converts between Unicode text and CP932 bytes through Qt's codec under the name "Shift_JIS". A
 * character that does not survive the round trip is written as a numeric reference such as
 * "&#x1F600;". In Escape mode, line breaks are written as the decimal references "&#13;" and
 * "&#10;". decodeSjis turns a reference back into its character only when encodeSjis would have
 * written that character as one, so references for encodable characters read as plain text.
 * joinSjisLines and splitSjisLines build on this to store a list of lines, each ended by CR LF.
 */
#include "sjis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Tomo::Util {

namespace {

constexpr const char *CodecName = "Shift_JIS"; // ICU maps this name onto its CP932 table

QByteArray encodePlain(QStringView text, bool *ok)
{
    QStringEncoder encoder(CodecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    *ok = !encoder.hasError();
    return bytes;
}

QString decodePlain(QByteArrayView bytes)
{
    QStringDecoder decoder(CodecName, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// One code point is encodable when it converts and converts back to itself.
bool codePointEncodable(char32_t codePoint)
{
    const QString text = QString::fromUcs4(&codePoint, 1);
    bool ok = false;
    const QByteArray bytes = encodePlain(text, &ok);
    // The round trip also rejects a character that encodes without error but decodes as a
    // different one.
    return ok && decodePlain(bytes) == text;
}

void appendReference(QByteArray &out, char32_t codePoint)
{
    out += "&#";
    if (codePoint == u'\r' || codePoint == u'\n') {
        // A line break is written in decimal, "&#10;" for LF; any other code point is written in
        // upper-case hex, such as "&#x1F600;".
        out += QByteArray::number(uint(codePoint));
    } else {
        out += 'x';
        out += QByteArray::number(uint(codePoint), 16).toUpper();
    }
    out += ';';
}

bool isLineBreak(char32_t c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

bool isSjisEncodable(QStringView text)
{
    bool ok = false;
    const QByteArray bytes = encodePlain(text, &ok);
    return ok && decodePlain(bytes) == text;
}

QByteArray encodeSjis(QStringView text, LineBreaks lineBreaks)
{
    const bool escapeBreaks = lineBreaks == LineBreaks::Escape;
    // In Keep mode, or with no line break present, one pass over the whole text is tried first and
    // kept when it round-trips.
    if (!escapeBreaks || (!text.contains(u'\r') && !text.contains(u'\n'))) {
        bool ok = false;
        QByteArray bytes = encodePlain(text, &ok);
        if (ok && decodePlain(bytes) == text) {
            return bytes;
        }
    }

    // Slow path: go code point by code point, keeping runs of plain characters together.
    QByteArray out;
    out.reserve(text.size() * 2);
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart) {
            bool ok = false;
            // ok is not checked: each run holds only code points that codePointEncodable accepted,
            // or line breaks in Keep mode.
            out += encodePlain(text.mid(runStart, end - runStart), &ok);
        }
    };
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t codePoint = text[i].unicode();
        qsizetype width = 1;
        // A surrogate pair is tested as one code point. An unpaired surrogate is tested on its
        // own, fails, and becomes a reference such as "&#xD800;".
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const bool reference
            = (escapeBreaks && isLineBreak(codePoint)) || (!isLineBreak(codePoint) && !codePointEncodable(codePoint));
        if (reference) {
            flushRun(i);
            appendReference(out, codePoint);
            runStart = i + width;
        }
        i += width;
    }
    flushRun(text.size());
    return out;
}

QString decodeSjis(QByteArrayView bytes)
{
    QString text = decodePlain(bytes);
    if (!text.contains(u"&#")) {
        return text;
    }

    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(u"&#", i);
        if (amp < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, amp - i);
        const qsizetype semi = text.indexOf(u';', amp + 2);
        bool converted = false;
        // At most eight characters lie between "&#" and ';', so "&#x1F600;" qualifies and a longer
        // run is left as text.
        if (semi > amp + 2 && semi - amp <= 10) {
            QStringView digits = QStringView(text).mid(amp + 2, semi - amp - 2);
            bool ok = false;
            uint value = 0;
            if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
                value = digits.mid(1).toUInt(&ok, 16);
            } else {
                value = digits.toUInt(&ok, 10);
            }
            const char32_t codePoint = char32_t(value);
            if (ok && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)
                && (isLineBreak(codePoint) || !codePointEncodable(codePoint))) {
                out += QString::fromUcs4(&codePoint, 1);
                i = semi + 1;
                converted = true;
            }
        }
        if (!converted) {
            out += u"&#";
            // Only the "&#" is consumed, so the text after it is copied on the next pass.
            i = amp + 2;
        }
    }
    return out;
}

QStringList splitSjisLines(QByteArrayView bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        // Each CR, LF or CR LF ends a line. "a\r\n" gives ["a"], "a\r\n\r\n" gives ["a", ""], and
        // empty input gives no lines.
        if (c == '\r' || c == '\n') {
            lines.append(decodeSjis(bytes.sliced(start, i - start)));
            if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < size) {
        lines.append(decodeSjis(bytes.sliced(start)));
    }
    return lines;
}

QByteArray joinSjisLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        // Breaks inside a line are escaped, so splitSjisLines gives back the same list: "a\nb" is
        // stored as "a&#10;b\r\n" and read back as "a\nb".
        out += encodeSjis(line, LineBreaks::Escape);
        out += "\r\n";
    }
    return out;
}

} // namespace Tomo::Util
