/*
 * Registers the simulator's built-in services, genre operations and pages on a Server by calling
 * each family's registration function in turn.
 */
#include "auction.h"
#include "books.h"
#include "services.h"
#include "travel.h"

namespace Tomo::Simulator {

void registerBuiltInServices(Server &server)
{
    registerIchibaServices(server);
    registerGenreServices(server);
    registerPages(server);
    registerBooksServices(server);
    registerAuctionServices(server);
    registerTravelServices(server);
}

} // namespace Tomo::Simulator
