#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/echo/auction_service.h"
#include "server/echo/echo_service.h"

namespace vaq::server {

// Echo names "回响名" and their auction "回响拍卖": vaq_echo_hub and vaq_auction (echo_routes.cpp
// parameters, echo_service.cpp and auction_service.cpp the rules, echo_store.cpp the SQL,
// migrations/ the tables), and the realtime notices vaq_echo_events for the other party of a trade.
class EchoFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<EchoService> hub_;
    std::unique_ptr<AuctionService> auction_;
};

}  // namespace vaq::server
