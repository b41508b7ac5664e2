#pragma once
#include "server/market/market_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

// vaq_market_v3: decodes the parameters and hands the request to the market's service.
void install_market_routes(Gateway& gateway, MarketService& market);

}  // namespace vaq::server
