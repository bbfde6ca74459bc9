#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Tomo::Favorites {

// Many short CP932 texts converted at once, with exactly the results of converting each on its own with
// Util::decodeSjis / Util::encodeSjis (line breaks kept). Setting up a conversion costs far more than converting a
// short text, so the texts are converted together wherever that gives the same result, and one by one otherwise.
QStringList decodeSjisTexts(const QList<QByteArray> &texts);
QList<QByteArray> encodeSjisTexts(const QStringList &texts);

// A whole text file of CR LF lines, as Util::splitSjisLines and Util::joinSjisLines give and take it.
QStringList splitSjisFileLines(const QByteArray &bytes);
QByteArray joinSjisFileLines(const QStringList &lines);

} // namespace Tomo::Favorites
