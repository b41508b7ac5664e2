/*
 * Builds the GameContent of one release by indexing its cards and merging catalog keys into the
 * economy, then checks a sample record around a fresh player.
 */
#include "server/game/game_content.h"

#include "model/player_state.h"
#include "model/server_record.h"

namespace vaq::server {

std::shared_ptr<const GameContent> GameContent::build(std::shared_ptr<const CurrentContent> source)
{
    auto g = std::make_shared<GameContent>();
    g->source = source;
    const Json& catalog = source->catalog;
    // Entries without a string id stay in the catalog but cannot be found through the index.
    for (const Json& card : catalog["cards"])
        if (card.is_object() && card.contains("id") && card["id"].is_string())
            g->cards.put(card["id"].get<std::string>(), card);
    g->foils = model::FoilPatterns::from_json(source->release.foil_patterns);
    g->economy = source->release.economy;
    // The catalog's value replaces a key of the same name in the economy.
    for (const char* key : {"buy_prices", "collection_cards"})
        if (catalog.contains(key)) g->economy[key] = catalog[key];
    g->pool = catalog.contains("gacha_pool") ? catalog["gacha_pool"] : Json::object();
    // A release the client would refuse must never reach it: every record would lock players out.
    Json probe = {{"catalog", catalog},
                  {"economy", source->release.economy},
                  {"station_config", source->release.station_config},
                  {"state", model::make_fresh_state(g->cards, g->economy, 0)},
                  {"pack_price", 0}};
    // A failure is only noted here; GameService::current_content throws on it.
    g->record_error = model::server_record::check(probe, model::CardIndex{}, 0).error;
    return g;
}

}  // namespace vaq::server
