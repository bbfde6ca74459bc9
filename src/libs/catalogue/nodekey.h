#pragma once

#include "catalogue/market.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

namespace Tomo::Catalogue {

// What a node of the genre tree or of the favorites tree stands for.
enum class NodeKind : quint8 {
    Genre, // "Genre_<row>": an Ichiba genre, a row of the genre table ("Genre_0" is the Ichiba root)
    Books, // "Books_<row>": a Books genre ("Books_1" is the Books root)
    Auction, // "Auction_<row>": an auction genre ("Auction_0" is the auction root)
    Area, // "Area_<row>": a row of the area table ("Area_0" is the Travel root, "Area_1" the country)
    FavoritesRoot, // "Root"
    Folder, // "Folder_<n>": a favorites folder
    Preset, // "Search_<n>": a saved search
};

// The key of a tree node: its kind and its number. The text form is what the tree views show and the favorites
// tree file stores, kept byte for byte: the kind's prefix, "_" and the number in plain decimal ("Genre_12"), or
// "Root" alone. Every key has exactly one text and every text that parses gives back the same text.
class NodeKey final
{
public:
    // Numbers run from 0 to this: the tables number their rows in 32 bits.
    static constexpr qsizetype MaxNumber = 2147483647;

    // The key of that kind and number (0 to MaxNumber; the favorites root has none and takes 0).
    constexpr NodeKey(NodeKind kind, qsizetype number)
        : m_kind(kind)
        , m_number(kind == NodeKind::FavoritesRoot ? 0 : number)
    {
        Q_ASSERT(number >= 0 && number <= MaxNumber);
    }

    // The key of a genre table row in its market's part of the tree: Ichiba "Genre_", Books "Books_", Auction
    // "Auction_". The market must be one of those three.
    static NodeKey genre(Market market, qsizetype row);
    static constexpr NodeKey area(qsizetype row) { return { NodeKind::Area, row }; }

    // The fixed nodes.
    static constexpr NodeKey ichibaRoot() { return { NodeKind::Genre, 0 }; }
    static constexpr NodeKey booksRoot() { return { NodeKind::Books, 1 }; }
    static constexpr NodeKey auctionRoot() { return { NodeKind::Auction, 0 }; }
    static constexpr NodeKey travelRoot() { return { NodeKind::Area, 0 }; }
    static constexpr NodeKey countryArea() { return { NodeKind::Area, 1 }; }
    static constexpr NodeKey favoritesRoot() { return { NodeKind::FavoritesRoot, 0 }; }

    // Reads a key text: "Root", or one of the prefixes "Genre", "Books", "Auction", "Area", "Folder", "Search"
    // (upper and lower case as written), "_" and a number of ASCII digits without sign, spaces or leading zeros
    // ("0" itself is one) that is at most MaxNumber. Anything else gives nothing: "Genre_", "Genre_x",
    // "Genre_-1", "Genre_007", "Genre_ 7", "genre_7", "Genre_99999999999".
    static std::optional<NodeKey> parse(QStringView text);

    constexpr NodeKind kind() const { return m_kind; }
    // The number after "_": the genre or area table row of a genre or area key; 0 for the favorites root.
    constexpr qsizetype index() const { return m_number; }
    // The market of a genre or area key: "Genre_" Ichiba, "Books_" Books, "Auction_" Auction, "Area_" Travel;
    // nothing for the keys of the favorites tree.
    std::optional<Market> market() const;
    // True for the genres of the three genre markets ("Genre_", "Books_", "Auction_").
    bool isGenre() const;

    QString toString() const;

    friend constexpr bool operator==(const NodeKey &, const NodeKey &) = default;

private:
    NodeKind m_kind;
    qsizetype m_number;
};

inline size_t qHash(const NodeKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, quint8(key.kind()), key.index());
}

} // namespace Tomo::Catalogue
