#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Tomo::Util {

// UTF-8 as the program writes and reads it.
//
// encodeUtf8 writes each UTF-16 code unit as one, two or three bytes; a valid surrogate pair is written as the
// single four-byte sequence of its character, a surrogate without its partner as the three bytes of the code
// unit itself. The empty text gives the empty byte array.
QByteArray encodeUtf8(QStringView text);

// decodeUtf8 is deliberately lenient, because downloaded answers must never be rejected as a whole:
// - one-, two- and three-byte sequences are decoded without checking for overlong forms or encoded surrogates;
// - a four-byte sequence (lead 0xF0-0xF4, three continuation bytes, a value from U+10000 to U+10FFFF) becomes a
//   surrogate pair;
// - any other byte (a stray continuation byte, another lead byte, a truncated or broken sequence) gives the
//   replacement text (nothing when it is empty) and decoding goes on with the next byte.
QString decodeUtf8(QByteArrayView bytes, QStringView replacement = {});

} // namespace Tomo::Util
