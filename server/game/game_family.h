#pragma once
#include "server/app/family.h"

namespace vaq::server {

// vaq_game: sync and every card-economy action on the model's own rules. The layout every
// family copies: game_routes.cpp (parameters), game_service.cpp (the rule), game_store.cpp (SQL).
class GameFamily : public Family {
public:
    void install(ServiceContext& context) override;
};

}  // namespace vaq::server
