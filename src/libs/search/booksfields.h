#pragma once

#include <QString>

#include <array>
#include <optional>

namespace Tomo::Search {

// One extra field of the Books panel: the key of its label picture and the picture's tooltip.
// An empty key hides the field (its text stays in the box and is not sent).
struct BooksField
{
    QString labelKey;
    QString tooltip;

    friend bool operator==(const BooksField &, const BooksField &) = default;
};

// What the Books panel shows for a Books category.
struct BooksFieldSet
{
    BooksField keyword; // label of the keyword box
    std::array<BooksField, 4> added; // TextAdded(0..3)
    bool previewShown = false; // チラよみ check box and its label
    bool ngWordShown = false; // NG keyword box and its label
    bool bookSizeShown = false; // book size list and its label
    bool orToggleEnabled = false; // the any-word toggle

    friend bool operator==(const BooksFieldSet &, const BooksFieldSet &) = default;
};

// The field set of a category 0 to 7; nullopt for any other value (the panel is left as it is).
std::optional<BooksFieldSet> booksFieldSet(int category);

} // namespace Tomo::Search
