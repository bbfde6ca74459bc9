#include "sjisbatch.h"

#include "util/sjis.h"

namespace Tomo::Favorites {

namespace {

// Printable ASCII other than "&" reads and writes as itself in CP932 and never starts a character reference.
bool isPlainAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7E || c == '&') {
            return false;
        }
    }
    return true;
}

bool isPlainAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'&') {
            return false;
        }
    }
    return true;
}

// True when the bytes end inside a two-byte character (a lead byte without its second byte): alone such bytes
// end in nothing, before a separator they would end in a substitute character.
bool endsInsideCharacter(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = quint8(bytes[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        i += lead ? 2 : 1;
    }
    return i > bytes.size();
}

// Splits a decoded text at line ends as splitSjisLines does with the bytes.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}

} // namespace

QStringList decodeSjisTexts(const QList<QByteArray> &texts)
{
    QStringList out(texts.size());
    // Texts that need the codec go together, separated by NUL bytes; NUL is a character of its own in CP932, so
    // the separators come back as U+0000 between the texts. Texts holding NUL or "&" (a character reference) go
    // one by one.
    QList<qsizetype> batched;
    QByteArray joined;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray &bytes = texts.at(i);
        if (isPlainAscii(bytes)) {
            out[i] = QString::fromLatin1(bytes);
        } else if (bytes.contains('\0') || bytes.contains('&') || endsInsideCharacter(bytes)) {
            out[i] = Util::decodeSjis(bytes);
        } else {
            if (!batched.isEmpty()) {
                joined += '\0';
            }
            joined += bytes;
            batched.append(i);
        }
    }
    if (batched.isEmpty()) {
        return out;
    }
    const QStringList parts = Util::decodeSjis(joined).split(QChar(0));
    const bool aligned = parts.size() == batched.size();
    for (qsizetype k = 0; k < batched.size(); ++k) {
        const qsizetype i = batched.at(k);
        out[i] = aligned ? parts.at(k) : Util::decodeSjis(texts.at(i));
    }
    return out;
}

QList<QByteArray> encodeSjisTexts(const QStringList &texts)
{
    QList<QByteArray> out(texts.size());
    QList<qsizetype> batched;
    QString joined;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        if (isPlainAscii(text)) {
            out[i] = text.toLatin1();
        } else if (text.contains(QChar(0))) {
            out[i] = Util::encodeSjis(text);
        } else {
            if (!batched.isEmpty()) {
                joined += QChar(0);
            }
            joined += text;
            batched.append(i);
        }
    }
    if (batched.isEmpty()) {
        return out;
    }
    // Together only when every character has a code: otherwise the characters without one become references,
    // which is done character by character and best kept to the texts that hold them.
    QList<QByteArray> parts;
    if (Util::isSjisEncodable(joined)) {
        parts = Util::encodeSjis(joined).split('\0');
    }
    const bool aligned = parts.size() == batched.size();
    for (qsizetype k = 0; k < batched.size(); ++k) {
        const qsizetype i = batched.at(k);
        out[i] = aligned ? parts.at(k) : Util::encodeSjis(texts.at(i));
    }
    return out;
}

QStringList splitSjisFileLines(const QByteArray &bytes)
{
    // A reference may stand for a line break inside a line, and a line may end inside a character: such files are
    // decoded line by line.
    if (bytes.contains("&#")) {
        return Util::splitSjisLines(bytes);
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes.at(i) == '\r' || bytes.at(i) == '\n') {
            if (endsInsideCharacter(QByteArrayView(bytes).sliced(start, i - start))) {
                return Util::splitSjisLines(bytes);
            }
            start = i + 1;
        }
    }
    return splitLines(Util::decodeSjis(bytes));
}

QByteArray joinSjisFileLines(const QStringList &lines)
{
    QString whole;
    qsizetype size = 0;
    for (const QString &line : lines) {
        size += line.size() + 2;
    }
    whole.reserve(size);
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n')) {
            return Util::joinSjisLines(lines); // line breaks inside a line become references
        }
        whole += line;
        whole += u"\r\n";
    }
    if (!Util::isSjisEncodable(whole)) {
        return Util::joinSjisLines(lines);
    }
    return Util::encodeSjis(whole);
}

} // namespace Tomo::Favorites
