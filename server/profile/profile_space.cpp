/*
 * Turns a player's game state into what a space shows, and checks a draft against it. books
 * expands the collection counts into albums, choices adds the bag's cards and gives every item a
 * key, and showcase and read_draft both look keys up in that result. The key formats therefore tie
 * these functions together: saved showcases hold keys only, so a changed format would empty their
 * slots. Nothing here reads the database or changes the state.
 */
#include "server/profile/profile_space.h"

#include <set>

#include "model/collection_history.h"
#include "model/collection_rules.h"
#include "model/json.h"
#include "model/rule_values.h"

namespace vaq::server::profile_space {

namespace {

using model::rules::as_text;

std::string set_id_of(const Json& set) { return set.contains("id") ? as_text(set["id"]) : std::string(); }

// A missing member, a missing key and a value that isn't a number all count as 0; fractions are
// cut, 2.9 giving 2.
std::int64_t count_of(const Json& state, const char* member, const std::string& key)
{
    if (!state.contains(member) || !state[member].is_object()) return 0;
    const Json& m = state[member];
    auto it = m.find(key);
    return it != m.end() && it->is_number() ? static_cast<std::int64_t>(it->get<double>()) : 0;
}

// The fields a space shows of a card; the whole catalog record would make a large collection's
// reply too long for the client.
Json card_record(const GameContent& content, const std::string& id)
{
    const Json* card = content.cards.find(id);
    if (!card) return nullptr;
    Json out = {{"id", id}};
    for (const char* key : {"base_id", "name", "value", "foil", "foil_pattern", "artwork", "description"})
        if (card->contains(key)) out[key] = (*card)[key];
    return out;
}

Json book(const std::string& key, const Json& set, const std::string& variant, Json cards)
{
    // choices reads `key`, `name`, `variant` and `record.cards` back from this object, so their
    // names must match there.
    return {{"key", key},
            {"name", set.value("name", std::string("回响"))},
            {"variant", variant},
            {"set_id", set_id_of(set)},
            {"record", {{"cards", std::move(cards)}}}};
}

}  // namespace

// A set gives at most one normal book, however often it was collected, but one foil book for each
// foil collection. Normal count 3 and foil count 2 for set "s1" give "normal:s1", "foil:s1:1" and
// "foil:s1:2".
Json books(const GameContent& content, const Json& state)
{
    const model::RuleContent rules = content.rules();
    Json out = Json::array();
    for (const Json& set : model::collection_rules::card_sets(rules)) {
        const std::string id = set_id_of(set);
        if (count_of(state, "collection_counts", id) > 0) {
            Json cards = Json::object();
            if (set.contains("cards") && set["cards"].is_array())
                for (const Json& member : set["cards"])
                    if (Json card = card_record(content, as_text(member)); !card.is_null()) cards[as_text(member)] = card;
            out.push_back(book("normal:" + id, set, "normal", std::move(cards)));
        }
        const std::int64_t foils = count_of(state, "foil_collection_counts", id);
        for (std::int64_t n = 1; n <= foils; ++n) {
            // Foil books take their cards from the entry recorded for the nth collection, not from
            // the set's present list.
            Json snapshot = model::collection_history::entry(rules, state, id, n);
            Json cards = Json::object();
            if (snapshot.contains("cards") && snapshot["cards"].is_object())
                for (const auto& [base, variant] : snapshot["cards"].items()) {
                    // The recorded value names the variant collected; without a text there, the
                    // base card's own id is used.
                    const std::string card_id = variant.is_string() ? variant.get<std::string>() : base;
                    if (Json card = card_record(content, card_id); !card.is_null()) cards[card_id] = card;
                }
            out.push_back(book("foil:" + id + ":" + std::to_string(n), set, "foil", std::move(cards)));
        }
    }
    return out;
}

// Lists everything the owner may place. A card in the bag and the same card in a book are separate
// choices with different keys, such as "bag:c1" and "normal:s1/c1".
Json choices(const GameContent& content, const Json& state, const Json& books)
{
    Json cards = Json::array();
    if (state.contains("inventory") && state["inventory"].is_object())
        for (const auto& entry : content.cards) {
            // Walks the catalog rather than the bag, so the order is the catalog's and a held id
            // it doesn't know is left out; several copies make one choice.
            if (count_of(state, "inventory", entry.id) <= 0) continue;
            cards.push_back({{"key", "bag:" + entry.id}, {"card", card_record(content, entry.id)}, {"source", BAG_SOURCE}});
        }
    for (const Json& b : books) {
        const bool foil = b["variant"] == "foil";
        std::string source = b["name"].get<std::string>() + (foil ? " · 镭射回响" : " · 普通回响");
        // The number is what follows the last colon, so "foil:s1:3" gives 3 even if the set id
        // contains colons itself.
        if (foil) source += " · 第 " + b["key"].get<std::string>().substr(b["key"].get<std::string>().rfind(':') + 1) + " 次收录";
        for (const auto& [id, card] : b["record"]["cards"].items())
            cards.push_back({{"key", b["key"].get<std::string>() + "/" + id}, {"card", card}, {"source", source}});
    }
    return {{"cards", std::move(cards)}, {"books", books}};
}

Json collections(const GameContent& content, const Json& state)
{
    Json out = Json::array();
    for (const Json& set : model::collection_rules::card_sets(content.rules())) {
        const std::string id = set_id_of(set);
        const std::int64_t normal = count_of(state, "collection_counts", id), foil = count_of(state, "foil_collection_counts", id);
        // Sets never collected in either form are left out.
        if (normal > 0 || foil > 0)
            out.push_back({{"set_id", id}, {"name", set.value("name", std::string())}, {"normal_count", normal}, {"foil_count", foil}});
    }
    return out;
}

// Resolves saved keys into items. Each row has exactly SLOTS entries with positions kept: an empty
// slot, an unreadable key list or an item no longer held gives null in its place.
Json showcase(const Json& keys, const Json& choices)
{
    Json out = Json::object();
    for (const char* kind : {"cards", "books"}) {
        Json row = Json::array();
        for (std::size_t i = 0; i < SLOTS; ++i) {
            Json item = nullptr;
            const Json* list = keys.is_object() && keys.contains(kind) ? &keys[kind] : nullptr;
            if (list && list->is_array() && i < list->size() && (*list)[i].is_string())
                for (const Json& c : choices[kind])
                    if (c["key"] == (*list)[i]) item = c;
            row.push_back(std::move(item));
        }
        out[kind] = std::move(row);
    }
    return out;
}

// Reads the client's JSON draft and refuses at the first fault. `out` is filled along the way, so
// it is complete only when nothing is returned.
std::optional<Refusal> read_draft(const std::string& text, const Json& choices, Draft& out)
{
    const auto parsed = model::parse_json(text);
    if (!parsed || !parsed->is_object()) return Refusal::bad_param("p_kind");
    const Json& d = *parsed;
    if (!d.contains("signature") || !d["signature"].is_string()) return Refusal::bad_param("p_kind.signature");
    out.signature = d["signature"].get<std::string>();
    std::size_t points = 0;
    for (unsigned char c : out.signature) {
        // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx): "造梦" is 6
        // bytes and 2 characters.
        if ((c & 0xC0) != 0x80) ++points;
        // Control characters, line breaks and tabs among them, are refused; bytes inside a
        // multi-byte character are 0x80 or above and never match.
        if (c < 0x20 || c == 0x7F) return Refusal::rule("签名只能写一行。");
    }
    if (points > SIGNATURE_LIMIT) return Refusal::rule("签名最多 40 个字。");
    out.keys = Json::object();
    for (const char* kind : {"cards", "books"}) {
        const std::string member = std::string("p_kind.") + kind;
        // The array must name every slot; an empty one is sent as null, not left out.
        if (!d.contains(kind) || !d[kind].is_array() || d[kind].size() != SLOTS) return Refusal::bad_param(member);
        std::set<std::string> placed;
        for (const Json& key : d[kind]) {
            if (key.is_null()) continue;
            if (!key.is_string()) return Refusal::bad_param(member);
            bool held = false;
            // Looked up only among choices of the same kind, so a book's key in the cards row
            // isn't found.
            for (const Json& c : choices[kind]) held = held || c["key"] == key;
            if (!held) return Refusal::rule("展台上有已不在收藏中的物品，请刷新后重新选择。");
            if (!placed.insert(key.get<std::string>()).second) return Refusal::rule("同一件收藏只能陈列在一个展位。");
        }
        // Copied whole, nulls included, so each key keeps its slot.
        out.keys[kind] = d[kind];
    }
    return std::nullopt;
}

}  // namespace vaq::server::profile_space
