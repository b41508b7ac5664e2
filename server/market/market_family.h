#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/market/market_service.h"

namespace vaq::server {

// The card market "印象集市": vaq_market_v3 (market_routes.cpp parameters, market_service.cpp and
// market_trades.cpp the rules, market_store.cpp the SQL, migrations/ its tables).
class MarketFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<MarketService> service_;
};

}  // namespace vaq::server
