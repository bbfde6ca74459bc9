#pragma once

#include <QString>
#include <QStringView>

namespace Tomo::Util {

// Texts of the Web Service (item captions, hotel descriptions) are written by shops and hotels and
// often carry HTML ("<b>送料無料</b><br>"). safeRichText() turns such a text into HTML for a rich-text
// view that keeps only a safe subset and can never make the view load or run anything:
//
// - kept as formatting: <br>, <p>, <div>, <b>/<strong>, <i>/<em>, <u>, <font> with a plain colour
//   ("#rgb", "#rrggbb" or a colour name) and a size ("1" to "7", "+n", "-n"), <ul>, <ol>, <li>, and
//   tables (<table>, <caption>, <thead>, <tbody>, <tfoot>, <tr>, <td>, <th> with border, colspan and
//   rowspan as small numbers). No other attribute passes: no style, no event handler, no address.
// - dropped with everything inside: <script>, <style>, <iframe>, <object>, <applet>, <noscript>,
//   <template>, <svg>, <math>, <head>, <title>, and comments.
// - every other tag (links, images, forms, ...) is dropped and its text kept.
// - character references (named ones such as "&amp;" and "&nbsp;", and numeric ones) are decoded;
//   an "&" or "<" that starts none stays as it is.
//
// A text that holds no tag at all is plain text: its line breaks are kept as line breaks. In a text with
// tags, line breaks are spaces, as in any page. The characters in breakBefore get a line break before
// every occurrence in the text (not inside tags).
QString safeRichText(QStringView text, QStringView breakBefore = {});

// True when the text holds something that reads as a tag or a comment ("<b>", "</p>", "<br/>", "<!--").
bool looksLikeMarkup(QStringView text);

// The character references of a text decoded: named references of HTML's common set and "&#n;" /
// "&#xh;" (the ";" may be missing after a number); anything else stays as it is.
QString decodeCharacterReferences(QStringView text);

} // namespace Tomo::Util
