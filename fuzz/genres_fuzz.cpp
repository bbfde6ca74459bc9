// The three genre answer readers (Ichiba, auction and Books element names); the first byte picks one.
#include "webservice/genres.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte, and data + 1 with size - 1 would run past the end.
    if (size == 0) {
        return 0;
    }
    Fuzz::StubbedService service(Fuzz::bytesOf(data + 1, size - 1));
    WebService::Client &client = service.client();
    // Modulo 3 gives every byte value a reader: 0, 3, 6… choose Ichiba, 1, 4… choose auction, and
    // the rest choose Books. makeseeds prefixes its genre seeds with 0, 1 and 2 to match.
    switch (data[0] % 3) {
    case 0:
        WebService::readGenres(client, WebService::buildIchibaGenreUrl(client, 0, WebService::SearchFlag::GenrePath),
            WebService::GenreGroup::Parent);
        break;
    case 1:
        WebService::readGenres(client, WebService::buildAuctionGenreUrl(client, 0, WebService::SearchFlag::GenrePath),
            WebService::GenreGroup::Parent);
        break;
    default:
        WebService::readBooksGenres(
            client, WebService::buildBooksGenreUrl(client, u"001"_s, 0), WebService::GenreGroup::Parent);
        break;
    }
    return 0;
}
