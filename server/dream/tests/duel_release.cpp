/*
 * Adds three duel sets to a release body and names the cards of two test decks. Card ids have the
 * form set_number, and the deck helpers rebuild them from the same pattern, so the set names and
 * sizes here must cover the ranges the decks ask for.
 */
#include "server/dream/tests/duel_release.h"

#include "model/foil_patterns.h"

namespace vaq::server::testing {

void add_duel_sets(Json& body, bool alike)
{
    Json& catalog = body["catalog"];
    Json bases = Json::array();
    // Foil entries are dropped: this list replaces catalog["cards"] before expand runs, so expand
    // sees plain cards alone.
    for (const Json& card : catalog["cards"])
        if (!card.value("foil", false)) bases.push_back(card);
    // A copy, because push_back on bases may move its elements and leave a reference dangling.
    const Json model_card = bases[0];
    auto add_set = [&](const std::string& set, const std::string& title, int count, int base, int step) {
        Json members = Json::array();
        for (int i = 1; i <= count; ++i) {
            Json card = model_card;
            std::string id = set + "_" + std::to_string(i);
            card["id"] = id;
            card["name"] = alike ? std::string("梦境花火") : title + std::to_string(i);
            // Values rise within a set but can meet across sets: d1_3 is 0 + 10 * 3 = 30, while
            // d2_3 (5 + 30) and d3_3 (20 + 15) are both 35.
            card["value"] = alike ? 10 : base + step * i;
            card["set_id"] = set;
            card["description"] = title + "的第" + std::to_string(i) + "段记忆";
            bases.push_back(card);
            members.push_back(id);
            // The price stands in two tables, the catalogue's and the economy's, and both must
            // agree.
            catalog["buy_prices"][id] = 1;
            body["economy"]["buy_prices"][id] = 1;
        }
        catalog["sets"].push_back(
            Json{{"id", set}, {"name", title}, {"description", title}, {"cards", members}, {"reward", 100}});
    };
    add_set("d1", "星河", 8, 0, 10);
    add_set("d2", "潮汐", 8, 5, 10);
    add_set("d3", "林语", 6, 20, 5);
    catalog["cards"] = bases;
    model::FoilPatterns::from_json(body["foil_patterns"]).expand(catalog);
    body["economy"]["foil_chance_ppm"] = 0;
    body["economy"]["initial_coins"] = 1000;
}

Json duel_ids(const std::string& set, int first, int count)
{
    Json ids = Json::array();
    // The range ends before first + count: ("d2", 2, 7) gives d2_2 to d2_8.
    for (int i = first; i < first + count; ++i) ids.push_back(set + "_" + std::to_string(i));
    return ids;
}

Json deck_one()
{
    Json ids = duel_ids("d1", 1, 8);
    for (const Json& id : duel_ids("d2", 1, 7)) ids.push_back(id);
    return ids;
}

Json deck_two()
{
    // Eight of these ids are in deck_one too: d2_2 to d2_7, d1_1 and d1_2.
    Json ids = duel_ids("d2", 2, 7);
    for (const Json& id : duel_ids("d3", 1, 6)) ids.push_back(id);
    for (const Json& id : duel_ids("d1", 1, 2)) ids.push_back(id);
    return ids;
}

}  // namespace vaq::server::testing
