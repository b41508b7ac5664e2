#pragma once
// A backend of its own for the collection pages' tests: the fixture catalog widened so that set
// "s1" has seven priced cards (two shop pages) and a second set "s2" exists, with names that
// differ only in a trailing number; mints and trips never come out foil (unless asked), so pictures and counts
// stay the same from run to run. A new player starts with 200 memory fragments.
#include <string>

#include "model/foil_patterns.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"

namespace vaq::features::testing {

using vaq::services::testing::backend_process;

inline void widen_catalog(vaq::engine::Json& body, int foil_chance_ppm) {
  using vaq::engine::Json;
  Json& catalog = body["catalog"];
  Json bases = Json::array();
  for (const Json& card : catalog["cards"])
    if (!card.value("foil", false)) bases.push_back(card);
  const Json model = bases[0];
  Json& sets = catalog["sets"];
  sets.push_back(Json{{"id", "s2"}, {"name", "远行"}, {"description", "远方"}, {"cards", Json::array({"c4"})}, {"reward", 100}});
  const auto add = [&](const std::string& id, const std::string& name, int value, const std::string& set, int price) {
    Json card = model;
    card["id"] = id;
    card["name"] = name;
    card["value"] = value;
    card["set_id"] = set;
    card["description"] = name;
    bases.push_back(card);
    for (Json& s : sets)
      if (s["id"] == set) s["cards"].push_back(id);
    if (price > 0) {
      catalog["buy_prices"][id] = price;
      body["economy"]["buy_prices"][id] = price;
    }
  };
  add("b1", "白鸟", 3, "s1", 11);
  add("b2", "长椅", 4, "s1", 13);
  add("b3", "灯塔", 8, "s1", 14);
  add("b4", "晴雨", 2, "s1", 15);
  add("b5", "车窗", 9, "s1", 16);
  add("n9", "站台9", 6, "s2", 20);
  add("n10", "站台10", 6, "s2", 21);
  catalog["cards"] = bases;
  vaq::model::FoilPatterns::from_json(body["foil_patterns"]).expand(catalog);
  body["economy"]["foil_chance_ppm"] = foil_chance_ppm;
  // Few coins, so that a test reaches a price exactly in a handful of mints.
  body["economy"]["initial_coins"] = 200;
}

// `foil_mints`: a second backend whose every mint and trip comes out foil.
inline backend_process* collection_backend(bool foil_mints = false) {
  if (!backend_process::available()) return nullptr;
  const auto make = [](int ppm) {
    auto* made = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(
        made->data_dir() + "/collection-release", "collection", [ppm](vaq::engine::Json& body) { widen_catalog(body, ppm); });
    if (made->command({"publish", release.dir}) != 0 || !made->start()) {
      delete made;
      return static_cast<backend_process*>(nullptr);
    }
    return made;
  };
  if (!foil_mints) {
    static backend_process* steady = make(0);
    return steady;
  }
  static backend_process* foil = make(1000000);
  return foil;
}

}  // namespace vaq::features::testing
