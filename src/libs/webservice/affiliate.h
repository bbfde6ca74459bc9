#pragma once

#include "webservice/client.h"

#include <QString>

namespace Tomo::WebService {

// The program's affiliate link for a marketplace address: an address that already is an affiliate
// redirect (point or hybrid host) is unwrapped to its target first, and a Books item address is
// shortened to "rb/<item number>/". The result is
// "<hybrid base>/hgc/<affiliate ID>/?pc=<the address, URL-encoded>". Without an affiliate ID
// (Endpoints::affiliateId empty) the result is the unwrapped address itself. Addresses that do not contain
// the marketplace domain give the empty text.
QString toAffiliateUrl(const QString &address, const Endpoints &endpoints = {});

} // namespace Tomo::WebService
