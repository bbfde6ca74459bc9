#pragma once

namespace Tomo::Simulator {

class Server;

// Rakuten Travel on the REST form: GetAreaClass (the country, its 47 prefectures, their areas and the
// detail areas of the large cities), SimpleHotelSearch, KeywordHotelSearch and VacantHotelSearch over
// generated hotels in every area with rooms, plans and charges; also the hotel information, plan
// list, review, reservation pages ("/travel/...") and the hotel pictures ("/img/travel/...").
//
// The hotels are built on the first Travel request, not when the server starts.
void registerTravelServices(Server &server);

} // namespace Tomo::Simulator
