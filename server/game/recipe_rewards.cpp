/*
 * Compares the recipe book of two player states and rewards each recipe that appears in the later
 * one. The bonus is drawn from catalog recipes whose output card shares the set, then written into
 * the same book and logged under an event key. That log is also what stops a second reward for the
 * same recipe.
 */
#include "server/game/recipe_rewards.h"

#include <string>
#include <vector>

namespace vaq::server {

namespace {

const Json* discovered_of(const Json& state)
{
    auto w = state.find("workshop");
    if (w == state.end() || !w->is_object()) return nullptr;
    auto d = w->find("discovered");
    return d != w->end() && d->is_object() ? &*d : nullptr;
}

bool known(const Json* discovered, const std::string& id) { return discovered && discovered->contains(id); }

std::string set_of_output(const model::RuleContent& content, const Json& recipe)
{
    // An empty result means the set can't be told: no output, an unknown card or a card without a
    // set id. The caller then finds no candidates.
    auto out = recipe.find("output");
    if (out == recipe.end() || !out->is_string()) return {};
    const Json* card = content.cards.find(out->get<std::string>());
    if (!card || !card->contains("set_id") || !(*card)["set_id"].is_string()) return {};
    return (*card)["set_id"].get<std::string>();
}

std::vector<std::string> new_ids(const Json& before, const Json& next)
{
    std::vector<std::string> ids;
    // With no earlier book, every id counts as new, except those starting with "shine:", which
    // never earn a bonus.
    const Json* old = discovered_of(before);
    const Json* now = discovered_of(next);
    if (!now) return ids;
    for (auto it = now->begin(); it != now->end(); ++it)
        if (!known(old, it.key()) && it.key().rfind("shine:", 0) != 0) ids.push_back(it.key());
    return ids;
}

}  // namespace

bool has_new_discovery(const Json& before, const Json& next) { return !new_ids(before, next).empty(); }

int grant_first_craft_bonus(const model::RuleContent& content, const Json& before, Json& next, model::Rng& rng)
{
    std::vector<std::string> fresh = new_ids(before, next);
    if (fresh.empty()) return 0;
    Json& workshop = next["workshop"];
    if (!workshop.contains("recipe_rewards") || !workshop["recipe_rewards"].is_object())
        workshop["recipe_rewards"] = Json::object();
    static const Json none = Json::array();
    const Json& recipes = content.catalog.contains("recipes") && content.catalog["recipes"].is_array()
                              ? content.catalog["recipes"]
                              : none;
    int added = 0;
    for (const std::string& id : fresh) {
        std::string event = "first:" + id;
        // The event outlives the book entry, so a recipe that left the book and came back is not
        // rewarded again.
        if (workshop["recipe_rewards"].contains(event)) continue;
        const Json recipe = workshop["discovered"][id];
        std::string set = set_of_output(content, recipe);
        std::vector<const Json*> candidates;
        for (const Json& r : recipes) {
            if (!r.is_object() || !r.contains("id") || !r["id"].is_string()) continue;
            std::string rid = r["id"].get<std::string>();
            // The book is read live, so earlier bonuses of this call are excluded. If A and B are
            // new and their set has only C and D besides, A may draw C, and B is then left with D.
            if (rid == id || known(&workshop["discovered"], rid) || set.empty() || set_of_output(content, r) != set)
                continue;
            bool listed = false;  // the same id twice in the catalog counts once
            for (const Json* c : candidates) listed = listed || (*c)["id"] == r["id"];
            if (!listed) candidates.push_back(&r);
        }
        Json bonus = Json::object();
        // Without candidates nothing is drawn from rng and the bonus stays an empty object, yet
        // the event is still recorded and counted.
        if (!candidates.empty()) {
            bonus = *candidates[rng.range(candidates.size())];
            workshop["discovered"][bonus["id"].get<std::string>()] = bonus;
        }
        workshop["recipe_rewards"][event] = {{"recipe", recipe}, {"bonus", bonus}};
        ++added;
    }
    return added;
}

}  // namespace vaq::server
