#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/redeem/redeem_service.h"

namespace vaq::server {

// Gift codes: vaq_redeem, and the operator's `vaq-server gift-code` (operator_commands.h).
class RedeemFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<RedeemService> redeem_;
};

}  // namespace vaq::server
