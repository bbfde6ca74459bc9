#pragma once

namespace Tomo::Simulator {

class Server;

// Each market registers its operations, services and pages on a new server. A market added
// later writes its own register function and adds it to registerBuiltInServices().
void registerIchibaServices(Server &server);
void registerGenreServices(Server &server);
void registerPages(Server &server);

void registerBuiltInServices(Server &server);

} // namespace Tomo::Simulator
