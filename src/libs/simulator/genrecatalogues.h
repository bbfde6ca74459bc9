#pragma once

#include "genretree.h"

namespace Tomo::Simulator {

// The Books genres: the real first and second levels (IDs of three and six digits below the
// root "000"), with generated third and fourth levels (nine and twelve digits) in places.
const GenreTree &booksGenreTree();

// The auction genres: generated below the root "0", four levels deep in places.
const GenreTree &auctionGenreTree();

} // namespace Tomo::Simulator
