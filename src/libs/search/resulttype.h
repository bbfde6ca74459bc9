#pragma once

#include <array>

namespace Tomo::Search {

// The five kinds of result list. Each is described once, by its ListKind (search/resultlist.h).
enum class ResultType : int {
    Ichiba = 0, // Ichiba items and the item ranking
    Books = 1,
    Auction = 2,
    KeywordHotel = 3,
    Vacancy = 4,
};

inline constexpr std::array<ResultType, 5> AllResultTypes
    = { ResultType::Ichiba, ResultType::Books, ResultType::Auction, ResultType::KeywordHotel, ResultType::Vacancy };

} // namespace Tomo::Search
