#pragma once
#include <memory>

#include "model/card_index.h"
#include "model/foil_patterns.h"
#include "model/rule_content.h"
#include "server/content/content_service.h"

namespace vaq::server {

// The current release in the form the model's rules read, built once per release.
struct GameContent {
    std::shared_ptr<const CurrentContent> source;
    model::CardIndex cards;
    model::FoilPatterns foils;
    Json economy;  // with the catalog's buy_prices and collection_cards, as the client adopts it
    Json pool;
    // Empty when a record of this release passes the client's own record checks.
    std::string record_error;

    model::RuleContent rules() const
    {
        return {source->catalog, cards, economy, source->release.station_config, pool, foils};
    }
    const std::string& version() const { return source->release.content_version; }

    static std::shared_ptr<const GameContent> build(std::shared_ptr<const CurrentContent> source);
};

}  // namespace vaq::server
