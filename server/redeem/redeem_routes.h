#pragma once
#include "server/redeem/redeem_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

// vaq_redeem {p_code}. No request id: a repeat finds the code redeemed by this account.
void install_redeem_routes(Gateway& gateway, RedeemService& redeem);

}  // namespace vaq::server
