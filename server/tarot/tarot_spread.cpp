/*
 * Draws a spread and returns it as a JSON array. Two separate draws of six indices, one over the
 * catalog's memory cards and one over the tarot deck, are paired by position, and each drawn game
 * card goes through the station's minting before its fields are copied out. Every random step uses
 * the one generator passed in, so changing the order of the draws changes the spread a given
 * generator state yields.
 */
#include "server/tarot/tarot_spread.h"

#include <string>
#include <vector>

#include "model/json.h"
#include "model/station_rules.h"
#include "server/tarot/interpretation.h"
#include "server/tarot/tarot_deck.h"

namespace vaq::server::tarot {
namespace {

// The catalog's memory cards: its normal cards that are not items.
std::vector<const model::CardIndex::Entry*> memory_cards(const model::CardIndex& cards)
{
    // The pointers lead into `cards`, so the list must not outlive the catalog.
    std::vector<const model::CardIndex::Entry*> out;
    for (const auto& entry : cards)
        if (!model::get_bool(entry.card, "foil", false) && !entry.card.contains("item_effect")) out.push_back(&entry);
    return out;
}

// `count` different indices below `size`, in drawing order (a partial Fisher-Yates shuffle).
std::vector<std::size_t> choose(std::size_t size, std::size_t count, model::Rng& rng)
{
    std::vector<std::size_t> order(size);
    for (std::size_t i = 0; i < size; ++i) order[i] = i;
    // Needs `count` <= `size`. With size 5 and count 2, the first pass picks from places 0..4 and
    // the second from 1..4; a filled place is not touched again, so no index repeats.
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t j = i + static_cast<std::size_t>(rng.range(size - i));
        std::swap(order[i], order[j]);
    }
    order.resize(count);
    return order;
}

}  // namespace

std::optional<Json> draw_spread(const GameContent& content, model::Rng& rng)
{
    const auto pool = memory_cards(content.cards);
    const auto deck = tarot_deck();
    // `choose` cannot draw six different indices from fewer, so this check must come first.
    if (pool.size() < SPREAD_SIZE || deck.size() < SPREAD_SIZE) return std::nullopt;
    const auto rules = content.rules();
    const auto games = choose(pool.size(), SPREAD_SIZE, rng);
    const auto tarots = choose(deck.size(), SPREAD_SIZE, rng);
    Json spread = Json::array();
    for (int i = 0; i < SPREAD_SIZE; ++i) {
        const std::string minted = model::station_rules::mint(rules, pool[games[i]]->id, 0, rng);
        const Json* card = content.cards.find(minted);
        // If the catalog has no card under the minted id, the base card supplies the details while
        // `id` keeps the minted one.
        if (!card) card = &pool[games[i]]->card;
        const bool foil = model::get_bool(*card, "foil", false);
        Json entry = {{"id", minted},
                      {"name", model::get_text(*card, "name", "")},
                      {"value", card->contains("value") ? (*card)["value"] : Json(0)},
                      {"foil", foil},
                      {"foil_pattern", foil ? model::get_text(*card, "foil_pattern", "rainbow") : std::string()},
                      {"artwork", model::get_text(*card, "artwork", "")},
                      {"tarot", {{"name", std::string(deck[tarots[i]].name)}}},
                      {"reversed", rng.range(2) == 1},
                      {"position", i + 1},
                      {"position_name", std::string(POSITIONS[static_cast<std::size_t>(i)])}};
        spread.push_back(std::move(entry));
    }
    return spread;
}

}  // namespace vaq::server::tarot
