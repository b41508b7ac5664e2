#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/workshop/workshop_service.h"

namespace vaq::server {

// The friends' workshop and recipe sharing: vaq_friend_workshop, vaq_share_recipes, the game
// record's `friend_workshop` and vaq_game's check of a craft into a borrowed slot.
class WorkshopFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<WorkshopService> service_;
};

}  // namespace vaq::server
