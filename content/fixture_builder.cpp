/*
 * Grows a catalog to a wanted number of cards by appending rounds of renamed copies. Each round
 * copies the cards first and notes which new id each old one got; sets, recipes and weights are
 * then rewritten through that map, so a copied record names cards of its own round only. The grown
 * catalog is finally written beside plain copies of the folder's other files.
 */
#include "content/fixture_builder.h"

#include <map>
#include <system_error>

#include "content/files.h"

namespace vaq::content {

namespace fs = std::filesystem;

namespace {

std::string copy_id(const std::string& id, int copy) { return id + "_g" + std::to_string(copy); }

// Maps every original id to its copy's id; a card not copied (the last copy may be partial) is
// absent, and whatever names it is left out of that copy.
using CopyIds = std::map<std::string, std::string>;

// The limit counts everything in out, the original cards included, so the last round may stop
// midway and leave later cards out of ids.
void copy_cards(const Json& cards, int copy, std::size_t limit, Json& out, CopyIds& ids) {
  for (const Json& card : cards) {
    if (out.size() >= limit) return;
    Json grown = card;
    const std::string id = text_or(card, "id", "");
    grown["id"] = copy_id(id, copy);
    // Names count from the original: copy 1 has an id ending in "_g1" and a name ending in " 2".
    grown["name"] = text_or(card, "name", "") + " " + std::to_string(copy + 1);
    if (card.contains("set_id")) grown["set_id"] = copy_id(text_or(card, "set_id", ""), copy);
    ids[id] = grown["id"].get<std::string>();
    out.push_back(std::move(grown));
  }
}

void copy_sets(const Json& sets, int copy, const CopyIds& ids, Json& out) {
  for (const Json& set : sets) {
    Json members = Json::array();
    // A set shrinks to the members that were copied, and is dropped when none were.
    for (const Json& member : set.value("cards", Json::array()))
      if (auto found = ids.find(member.get<std::string>()); found != ids.end()) members.push_back(found->second);
    if (members.empty()) continue;
    Json grown = set;
    grown["id"] = copy_id(text_or(set, "id", ""), copy);
    grown["name"] = text_or(set, "name", "") + " " + std::to_string(copy + 1);
    grown["cards"] = std::move(members);
    out.push_back(std::move(grown));
  }
}

void copy_recipes(const Json& recipes, int copy, const CopyIds& ids, Json& out) {
  for (const Json& recipe : recipes) {
    const auto output = ids.find(text_or(recipe, "output", ""));
    if (output == ids.end()) continue;
    Json materials = Json::object();
    bool complete = true;
    // Unlike a set, a recipe needs all its materials. Once one is missing, complete stays false,
    // so found is not dereferenced for it and the recipe is skipped.
    for (const auto& [card, quantity] : recipe["materials"].items()) {
      const auto found = ids.find(card);
      complete = complete && found != ids.end();
      if (complete) materials[found->second] = quantity;
    }
    if (!complete) continue;
    Json grown = recipe;
    grown["id"] = copy_id(text_or(recipe, "id", ""), copy);
    grown["output"] = output->second;
    grown["materials"] = std::move(materials);
    out.push_back(std::move(grown));
  }
}

void copy_weights(const Json& weights, const CopyIds& ids, Json& out) {
  for (const auto& [card, weight] : weights.items())
    if (auto found = ids.find(card); found != ids.end()) out[found->second] = weight;
}

}  // namespace

Json grown_catalog(const Json& catalog, int base_cards) {
  Json grown = catalog;
  const Json& cards = catalog["cards"];
  // Without cards a round would add nothing and the loop below would never end.
  if (cards.empty()) return grown;
  const auto limit = static_cast<std::size_t>(base_cards);
  // With 100 packaged cards and base_cards 250, round 1 adds 100 and round 2 adds 50. Rounds copy
  // from the untouched catalog, not from grown, so ids never gather two suffixes. A limit already
  // reached adds nothing.
  for (int copy = 1; grown["cards"].size() < limit; ++copy) {
    CopyIds ids;
    copy_cards(cards, copy, limit, grown["cards"], ids);
    if (catalog.contains("sets")) copy_sets(catalog["sets"], copy, ids, grown["sets"]);
    copy_recipes(catalog["recipes"], copy, ids, grown["recipes"]);
    copy_weights(catalog["buy_prices"], ids, grown["buy_prices"]);
    if (catalog.contains("gacha_pool")) copy_weights(catalog["gacha_pool"], ids, grown["gacha_pool"]);
  }
  return grown;
}

std::string write_grown_data(const fs::path& data_dir, const fs::path& out_dir, int base_cards) {
  auto text = read_file(data_dir / "catalog.json");
  auto catalog = text ? parse_json(*text) : std::nullopt;
  if (!catalog || !catalog->is_object() || !catalog->contains("cards") || !(*catalog)["cards"].is_array() ||
      !catalog->contains("recipes") || !catalog->contains("buy_prices"))
    return "无法读取卡牌目录：" + (data_dir / "catalog.json").string();
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  // If the folder cannot be opened, the loop runs zero times and ec keeps the reason, which is why
  // it is tested after the loop.
  for (const auto& entry : fs::directory_iterator(data_dir, ec)) {
    if (!entry.is_regular_file() || entry.path().filename() == "catalog.json") continue;
    auto bytes = read_file(entry.path());
    if (!bytes || !write_if_changed(out_dir / entry.path().filename(), *bytes))
      return "无法写入：" + entry.path().filename().string();
  }
  if (ec) return "无法读取数据目录：" + data_dir.string();
  if (!write_if_changed(out_dir / "catalog.json", pretty_text(grown_catalog(*catalog, base_cards))))
    return "无法写入 catalog.json";
  return "";
}

}  // namespace vaq::content
