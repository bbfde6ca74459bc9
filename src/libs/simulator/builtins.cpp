#include "services.h"

namespace Tomo::Simulator {

void registerBuiltInServices(Server &server)
{
    registerIchibaServices(server);
    registerGenreServices(server);
    registerPages(server);
}

} // namespace Tomo::Simulator
