#pragma once

#include <QString>

namespace Tomo::Catalogue {

// One node of a keyed tree view as the catalogue describes it; the window adds the nodes in list
// order, so a parent always comes before its children. An empty parentKey makes a top-level node.
struct TreeNodeSpec
{
    QString key;
    QString parentKey;
    QString text;
    int image = 0;
    int expandedImage = 0;
    int selectedImage = 0;

    friend bool operator==(const TreeNodeSpec &, const TreeNodeSpec &) = default;
};

// Indexes into the image list of the genre and favorites trees.
namespace TreeImage {
enum : int {
    FavoritesRoot = 1,
    ClosedFolder = 2,
    OpenFolder = 3,
    Genre = 5, // a genre or area without known children
    IchibaRoot = 6,
    BooksRoot = 7,
    AuctionRoot = 8,
    TravelRoot = 9,
    Drag = 10,
};
} // namespace TreeImage

} // namespace Tomo::Catalogue
