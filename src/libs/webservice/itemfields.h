#pragma once

#include "webservice/ichiba.h"
#include "webservice/recordfields.h"

#include <array>
#include <span>

namespace Tomo::WebService {

// The fields of ItemRecord (Ichiba, ranking and Books items), in the order of the debug dump. The item
// readers (ichiba.cpp, books.cpp) name their elements themselves: they are tuned for speed and look the
// elements up by their own indexes, so this table serves the JSON output and the debug dumps.
//
// The pictures are one field of the JSON output (an array of the three sizes) and six lines of the dump,
// each read by a function.
using ItemPicturesMember = std::array<ItemImage, 3> ItemRecord::*;
using ItemTextGetter = const Util::Utf8Text &(*)(const ItemRecord &);
using ItemField = RecordField<ItemRecord, ReadElsewhere, ItemPicturesMember, ItemTextGetter>;
std::span<const ItemField> itemFields();

} // namespace Tomo::WebService
