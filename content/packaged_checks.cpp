/*
 * Checks the packaged data in a fixed order and returns the first problem's message, or the empty
 * text. It works on copies of the catalog and economy, adds the foil variants, and moves the
 * workshop settings and two catalog lists into the economy. The card check then fills the set of
 * known ids, against which the sets, recipes, prices and draw weights are looked up, so it has to
 * run before them.
 */
#include "content/packaged_checks.h"

#include <set>

#include "content/foil_expansion.h"
#include "content/workshop_settings.h"

namespace vaq::content {

namespace {

using Ids = std::set<std::string>;

std::string check_cards(const Json& cards, Ids& ids) {
  for (const Json& card : cards) {
    // The order of these tests matters: the id is read as a string only once it is known to be
    // one. The same pattern recurs in the checks below.
    if (!card.is_object() || !card.contains("id") || !card["id"].is_string() ||
        ids.count(card["id"].get<std::string>()))
      return "卡牌 ID 无效或重复。";
    ids.insert(card["id"].get<std::string>());
    if (!card.contains("name") || !card["name"].is_string() || !card.contains("value") ||
        !is_natural(card["value"]))
      return "卡牌字段无效。";
  }
  // An empty list passes the loop untouched, so it is refused here.
  if (cards.empty()) return "至少需要一张卡牌。";
  return "";
}

std::string check_sets(const Json& catalog, const Ids& ids) {
  // Sets are optional, but a list that is present must hold at least one.
  if (!catalog.contains("sets")) return "";
  const Json& sets = catalog["sets"];
  if (!sets.is_array() || sets.empty()) return "卡组列表不能为空。";
  Ids seen;
  for (const Json& set : sets) {
    if (!set.is_object() || !set.contains("id") || !set["id"].is_string() ||
        seen.count(set["id"].get<std::string>()) || !set.contains("name") ||
        !set["name"].is_string() || !set.contains("cards") || !set["cards"].is_array() ||
        !set.contains("reward") || !is_natural(set["reward"]))
      return "卡组配置无效。";
    seen.insert(set["id"].get<std::string>());
    // This set starts afresh for each group, while seen spans them all: a card may belong to two
    // groups but not twice to one.
    Ids members;
    for (const Json& member : set["cards"]) {
      if (!member.is_string() || !ids.count(member.get<std::string>()) ||
          members.count(member.get<std::string>()))
        return "回响成员无效或重复。";
      members.insert(member.get<std::string>());
    }
  }
  return "";
}

std::string check_recipes(const Json& recipes, const Ids& ids) {
  Ids seen;
  for (const Json& recipe : recipes) {
    if (!recipe.is_object() || !recipe.contains("id") || !recipe["id"].is_string() ||
        !recipe.contains("output") || !recipe["output"].is_string() ||
        !recipe.contains("materials") || !recipe["materials"].is_object())
      return "合成配方字段无效。";
    // The output may be a foil variant, since ids holds the expanded catalog.
    if (seen.count(recipe["id"].get<std::string>()) ||
        !ids.count(recipe["output"].get<std::string>()) || recipe["materials"].empty())
      return "合成配方无效。";
    seen.insert(recipe["id"].get<std::string>());
    for (const auto& [id, quantity] : recipe["materials"].items()) {
      // Zero is a natural number, so it needs its own test: a quantity of 0 is refused and 1
      // passes.
      if (!ids.count(id) || !is_natural(quantity) || quantity.get<double>() == 0)
        return "配方材料无效。";
    }
  }
  return "";
}

std::string check_economy(const Json& economy, const Ids& ids) {
  for (const char* key : {"initial_coins", "craft_fee", "collection_reward"}) {
    if (!economy.contains(key) || !is_natural(economy[key])) return "经济配置无效。";
  }
  const Json reward = economy.contains("foil_collection_reward") ? economy["foil_collection_reward"] : Json(0);
  const Json rewards = economy.contains("foil_collection_rewards") ? economy["foil_collection_rewards"] : Json::object();
  if (!is_natural(reward) || !rewards.is_object()) return "镭射收录奖励配置无效。";
  for (const auto& [set_id, value] : rewards.items()) {
    if (!is_natural(value)) return "镭射收录奖励配置无效。";
  }
  if (!economy.contains("buy_prices") || !economy["buy_prices"].is_object() ||
      !economy.contains("collection_cards") || !economy["collection_cards"].is_array())
    return "定型屋或收录配置无效。";
  for (const auto& [id, price] : economy["buy_prices"].items()) {
    // A price of 0 is accepted, unlike a material quantity of 0.
    if (!ids.count(id) || !is_natural(price)) return "购买价格无效。";
  }
  Ids members;
  for (const Json& id : economy["collection_cards"]) {
    if (!id.is_string() || !ids.count(id.get<std::string>()) || members.count(id.get<std::string>()))
      return "收录卡牌配置无效。";
    members.insert(id.get<std::string>());
  }
  if (members.empty()) return "收录至少需要一种卡牌。";
  return "";
}

std::string check_station(const Json& station, const Json& catalog, const Ids& ids) {
  for (const char* key : {"cards_per_pack", "base_price", "price_cap", "daily_demo_packs"}) {
    if (!station.contains(key) || !is_natural(station[key])) return std::string("车站数值无效：") + key;
  }
  const double per_pack = station["cards_per_pack"].get<double>();
  const double base = station["base_price"].get<double>();
  // The cap may equal the base price: with a base of 50, a cap of 50 passes and 49 fails.
  if (per_pack < 1 || per_pack > 100 || base < 1 || station["price_cap"].get<double>() < base)
    return "卡包张数或价格范围无效。";
  // The multiplier may have a fraction, such as 1.5, so it is tested as finite and not as natural.
  if (!station.contains("price_multiplier") || !is_finite_number(station["price_multiplier"]) ||
      station["price_multiplier"].get<double>() < 1 || station["price_multiplier"].get<double>() > 10)
    return "卡包涨价倍率须为 1～10。";
  // A catalog without a pool is treated as having an empty one, which passes with a total of 0.
  const Json pool = catalog.contains("gacha_pool") ? catalog["gacha_pool"] : Json::object();
  if (!pool.is_object()) return "卡池格式无效。";
  double total = 0;
  for (const auto& [id, weight] : pool.items()) {
    if (!ids.count(id) || !is_natural(weight) || weight.get<double>() < 1) return "卡池 ID 或权重无效。";
    total += weight.get<double>();
  }
  // Weights that pass singly can still be too much together: two of 600,000,000 make
  // 1,200,000,000, above the limit of 1,000,000,000. The weights are whole, so a double adds them
  // exactly at this size.
  if (total > NATURAL_MAX) return "卡池总权重过大。";
  return "";
}

}  // namespace

std::string check_packaged(const DataSet& data) {
  if (!data.catalog || !data.catalog->is_object() || !data.economy || !data.economy->is_object())
    return "无法读取游戏配置。";
  Json catalog = *data.catalog;
  Json economy = *data.economy;
  // Expansion comes before the checks so that recipes, prices and the pool may name variants the
  // file does not list. Without a pattern file nothing is added, and a catalog whose cards are no
  // list comes back unchanged, to be refused further down.
  expand_catalog(catalog, data.foil_patterns.value_or(Json::array()));
  if (!data.workshop || !valid_workshop_settings(*data.workshop)) return "余忆台配置无效。";
  economy["workshop"] = *data.workshop;
  for (const char* key : {"buy_prices", "collection_cards"}) {
    // A list in the catalog replaces the economy's own of the same name; check_economy sees just
    // the result.
    if (catalog.contains(key)) economy[key] = catalog[key];
  }
  // The card and recipe checks loop over their argument without testing its type, so both must be
  // lists by then.
  if (!catalog.contains("cards") || !catalog["cards"].is_array() || !catalog.contains("recipes") ||
      !catalog["recipes"].is_array())
    return "卡牌与配方必须是列表。";
  Ids ids;
  if (auto message = check_cards(catalog["cards"], ids); !message.empty()) return message;
  if (auto message = check_sets(catalog, ids); !message.empty()) return message;
  if (auto message = check_recipes(catalog["recipes"], ids); !message.empty()) return message;
  if (auto message = check_economy(economy, ids); !message.empty()) return message;
  // check_station indexes its argument by key, so anything but an object is turned away first.
  if (!data.station || !data.station->is_object()) return "车站配置无法读取。";
  return check_station(*data.station, catalog, ids);
}

}  // namespace vaq::content
