#pragma once

namespace Tomo::Favorites {

// Indexes into the tree image list shared by the genre tree and the favorites tree (from 1).
namespace TreeImage {
inline constexpr int FavoritesRoot = 1;
inline constexpr int ClosedFolder = 2;
inline constexpr int OpenFolder = 3;
inline constexpr int GenreUnknownChildren = 5;
inline constexpr int IchibaRoot = 6;
inline constexpr int BooksRoot = 7;
inline constexpr int AuctionRoot = 8;
inline constexpr int TravelRoot = 9;
inline constexpr int DragPicture = 10;
// The preset icons.
inline constexpr int SearchIchiba = 11;
inline constexpr int SearchAuction = 12;
inline constexpr int SearchTravel = 13;
inline constexpr int SearchTravelVacant = 14;
// The eight Books icons follow each other, one per Books category (0 all, ... 7 magazines).
inline constexpr int SearchBooks = 15;
inline constexpr int BooksCategories = 8;
} // namespace TreeImage

} // namespace Tomo::Favorites
