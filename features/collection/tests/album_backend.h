#pragma once
// A backend for the album tests, started once per program: trips only find c3, nothing turns
// foil by chance, a second set s2 "夜航集" holds c4 alone, and the catalog's foil variants follow
// the packaged pattern list the client keeps (so "foil:stardust:c1" names a card on both sides).
#include <filesystem>
#include <fstream>

#include "model/foil_patterns.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"

namespace vaq::features::testing {

inline vaq::services::testing::backend_process* album_backend() {
  using vaq::services::testing::backend_process;
  if (!backend_process::available()) return nullptr;
  static backend_process* backend = [] {
    auto* made = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(
        made->data_dir() + "/album-release", "album", [](vaq::engine::Json& body) {
          body["catalog"]["gacha_pool"] = {{"c3", 1}};
          body["catalog"]["sets"].push_back(
              {{"id", "s2"}, {"name", "夜航集"}, {"description", "夜里"}, {"cards", {"c4"}}, {"reward", 50}});
          body["economy"]["foil_chance_ppm"] = 0;
          std::ifstream in(VAQ_SOURCE_DIR "/data/foil_patterns.json");
          const vaq::engine::Json patterns = vaq::engine::Json::parse(in);
          vaq::engine::Json& cards = body["catalog"]["cards"];
          vaq::engine::Json bases = vaq::engine::Json::array();
          for (const auto& card : cards)
            if (!card.value("id", std::string()).starts_with("foil:")) bases.push_back(card);
          cards = bases;
          vaq::model::FoilPatterns::from_json(patterns).expand(body["catalog"]);
          body["foil_patterns"] = patterns;
        });
    if (made->command({"publish", release.dir}) != 0 || !made->start()) {
      delete made;
      return static_cast<backend_process*>(nullptr);
    }
    return made;
  }();
  return backend;
}

}  // namespace vaq::features::testing
