#pragma once

#include <QtGlobal>

#include <optional>

namespace Tomo::Catalogue {

// The markets the program searches. The numbers are those of the search panels and their search buttons: the
// panel stack shows pages 0 to 3, Travel has a second button (4) for its vacancy search, and 5 stands for a
// selection that belongs to no market (the favorites root or a folder), where no search panel shows.
//
// The data files keep their own numbers (the genre file 0 to 2, the preset file 0, 1, 6, 7); their readers and
// writers convert at the file boundary.
enum class Market : qint8 {
    Ichiba = 0, // 楽天市場
    Books = 1, // 楽天ブックス
    Auction = 2, // 楽天オークション
    Travel = 3, // 楽天トラベル; as a search, the keyword hotel search
    TravelVacancy = 4, // the Travel panel's vacancy search
    NoPanel = 5, // no market: no search panel shows
};

// The market's number as above (0 to 5).
constexpr int marketNumber(Market market)
{
    return int(market);
}

// The market of a number 0 to 5; nullopt for any other number (-1 is the usual "none").
constexpr std::optional<Market> marketFromNumber(int number)
{
    if (number < marketNumber(Market::Ichiba) || number > marketNumber(Market::NoPanel)) {
        return std::nullopt;
    }
    return Market(number);
}

} // namespace Tomo::Catalogue
