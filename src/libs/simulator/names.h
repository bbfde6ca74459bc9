#pragma once

#include "random.h"

#include <QString>
#include <QStringList>

namespace Tomo::Simulator::Names {

// Realistic Japanese names and texts for generated records. Every function draws only from the
// generator it is given, so a record's texts depend on its own seed.

// A genre name for a generated level (2 for the first generated level below a real genre, more
// for deeper ones) that is not yet among `taken`; "その他" when the pool is used up.
QString genreName(Random &random, int level, const QStringList &taken);

// A shop: its Japanese name and its code (lower-case ASCII letters, digits and '-').
struct ShopName
{
    QString name;
    QString code;
};
ShopName shopName(Random &random);

// Goods nouns for a marketplace genre, by the ID of its first-level genre; a few general nouns
// when the genre has no list of its own.
QStringList goodsNouns(int topGenreId);

QString brand(Random &random);
// A marketplace item name built around the goods noun and the genre's own name.
QString itemName(Random &random, QStringView noun, QStringView genreName);
// The short sales line shown above an item (often empty).
QString catchcopy(Random &random);
// A caption of a few sentences: HTML markup and entity texts as real shops write them, "&" and
// quotes, and now and then an emoji outside the Basic Multilingual Plane.
QString caption(Random &random, QStringView itemName);

// Auction genre names of the first level, and generic names for the levels below.
QStringList auctionTopGenres();

} // namespace Tomo::Simulator::Names
