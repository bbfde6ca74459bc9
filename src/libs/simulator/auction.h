#pragma once

namespace Tomo::Simulator {

class Server;

// The auction item search on the REST form (AuctionItemSearch, operation version "2012-02-02") over
// a generated catalogue of auctions by private sellers, marketplace shops and auction businesses,
// filed under the auction genres; also the item pages ("/auction/item/SELLER/NUMBER/") and pictures
// ("/img/auction/NUMBER_N.png"). End times are counted from the start of the current day, so that
// running auctions end in the future whatever day the simulator runs.
//
// The catalogue is built on the first auction request, not when the server starts.
void registerAuctionServices(Server &server);

} // namespace Tomo::Simulator
