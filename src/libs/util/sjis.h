#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Tomo::Util {

// Text in the Japanese ANSI code page (CP932, "Shift_JIS") as the program's files keep it.
//
// Characters that CP932 has no code for (an emoji, U+301C, a non-BMP ideograph) are written as
// hexadecimal numeric character references ("&#x1F4E6;") so that nothing typed by the user is lost;
// text that CP932 holds is written byte-identical to a plain CP932 conversion. Reading turns such
// references back into characters. A reference is only turned back when it stands for a character
// CP932 cannot hold (or for a line break, see below), so ordinary text like "&#x41;" stays as it is.
enum class LineBreaks {
    Keep, // CR and LF are written as they are
    Escape, // CR and LF are written as "&#13;" and "&#10;" (values inside one line of a file)
};

QByteArray encodeSjis(QStringView text, LineBreaks lineBreaks = LineBreaks::Keep);
QString decodeSjis(QByteArrayView bytes);

// True when every character of the text has a CP932 code and converts back to itself.
bool isSjisEncodable(QStringView text);

// Whole text files of CR LF terminated lines.
// The reader accepts CR LF, LF or CR line ends; a final line without a line end counts as a line.
QStringList splitSjisLines(QByteArrayView bytes);
QByteArray joinSjisLines(const QStringList &lines);

} // namespace Tomo::Util
