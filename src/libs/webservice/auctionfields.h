#pragma once

#include "webservice/auction.h"
#include "webservice/recordfields.h"

#include <span>

namespace Tomo::WebService {

// How the auction reader turns an item's element into the field.
enum class AuctionRule : quint8 {
    None, // the answers do not hold the field
    Text, // as it stands
    Decoded, // through decodeHtmlEntities
    // A number, a price or a flag (a number that is not 0), by the member's type; a text that is none ends
    // the reading of the answer.
    Value,
    ValueWhenValid, // a price or a date; a text that is none leaves the field alone
};

struct AuctionRead
{
    const char *element = nullptr;
    AuctionRule rule = AuctionRule::None;
};

// The fields of AuctionItem, in the reader's order (the first field that cannot be read is the one
// reported) and the order of the debug dump.
using AuctionField = RecordField<AuctionItem, AuctionRead>;
std::span<const AuctionField> auctionFields();

} // namespace Tomo::WebService
